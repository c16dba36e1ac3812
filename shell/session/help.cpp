/*
 * Gives the text for a help topic: some topics have their own, fetched from the quiz, the try,
 * export or exercise, and the rest get the general one. The general text is built afresh on each
 * call from the command table and the limit constants, so a change to either shows up in it, while
 * the prose around them is fixed.
 */
#include "session/session.h"

#include <cstdint>
#include <limits>
#include <string>

#include "commands/table.h"
#include "core/shell_limits.h"
#include "exercise/exercise_text.h"
#include "export/export.h"
#include "learn/quiz_driver.h"
#include "learn/try_driver.h"
#include "show/shown_trees.h"

namespace rbshell {

namespace {

// A line for each command in the table, but quit, which the line above
// them names, and those with no help of their own, which the line before
// them names with its own command.
std::string command_lines()
{
    std::string lines;
    for (const CommandSpec& command : COMMANDS) {
        if (command.verb == Verb::quit || command.help.empty()) {
            continue;
        }
        // Commands are listed in the table's order. Each line brings its own line break, which
        // lets the caller put the limits straight after the last one.
        lines += help_line(command) + "\n";
    }
    return lines;
}

} // namespace

std::string help_text(HelpTopic topic)
{
    if (topic == HelpTopic::predict) {
        return QuizDriver::help();
    }
    if (topic == HelpTopic::attempt) {
        return TryDriver::help();
    }
    if (topic == HelpTopic::exporting) {
        return export_help();
    }
    if (topic == HelpTopic::exercise) {
        return exercise_help();
    }
    // It takes an unsigned size, so the least key is written with std::to_string directly: passed
    // through here, -2147483648 would come out as a huge positive number.
    const auto number = [](std::size_t value) { return std::to_string(value); };
    // Line breaks are placed by hand between the numbers, so a limit that gains digits makes its
    // line longer.
    return std::string(
               "This is not the textbook red-black tree: its insertion runs the fix-up pass\n"
               "once per node the new key was compared with, its cases firing from black nodes\n"
               "too; removal moves nodes with their colours and never repairs a lost black, so\n"
               "rules break: insert 1 2 3 6 7 5 4; insert 41 38 31 12 19 8, remove 12.\n"
               "commands, one a line (# starts a comment; quit, or the input's end, leaves):\n") +
           command_lines() + "limits: " + number(MAX_KEYS_PER_COMMAND) + " keys a command, " +
           number(MAX_TREE_SIZE) + " in the tree (keys from " +
           std::to_string(std::numeric_limits<std::int32_t>::min()) + " to\n" +
           std::to_string(std::numeric_limits<std::int32_t>::max()) +
           ", equal keys to the right); print draws at most " + in_mebibytes(MAX_PICTURE_BYTES) +
           ": " + with_thousands(most_drawable_keys()) + " keys\nat the least depth, a path of " +
           with_thousands(tallest_drawable_path()) + "; a change draws up to " +
           number(AUTO_PICTURE_LIMIT) + " keys; the trace\nstops after " +
           number(MAX_TRACED_STEPS) + " lines; undo goes back " + number(UNDO_COMMANDS) +
           " commands if all fits in " + in_mebibytes(UNDO_BYTES) + ".\n";
}

} // namespace rbshell
