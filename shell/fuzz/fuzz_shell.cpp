// libFuzzer target for the command reader and the session: the input is a
// script, split into lines. Each line is read on its own and checked: a
// refused line gets one printable, single-line message and changes nothing;
// an accepted one counts its keys right. Lines naming few keys are then run
// on a session (`tree` lines too, so that every tree shown is traced),
// whose two trees must stay well linked, hold the same keys, as many as it
// says, and the textbook tree keep every red-black rule; whose undo history
// grows only by lines that changed the trees; and whose trace never flags a
// broken rule on the textbook tree. While a quiz or a try waits, every line
// goes to it, and may get one message; a try's tree is the learner's, a key
// more or less than the other, and once a learner's textbook tree is kept
// (done keep) it need not keep the rules, nor the trees after it. The input's
// end breaks off what still waits. An export line makes the file's text
// and writes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "session/session.h"
#include "tree_check.h"

namespace {

// Keeps each run quick: larger commands are read but not run.
constexpr std::size_t MAX_RUN_KEYS = 64;
constexpr std::size_t MAX_TREE = 2048;

void require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

bool printable_line(const std::string& text)
{
    for (const char c : text) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return !text.empty();
}

void check_read(std::string_view line, const rbshell::Command& command, bool ok,
                const std::string& error)
{
    if (!ok) {
        require(printable_line(error));
        return;
    }
    std::size_t keys = 0;
    for (const rbshell::KeyRange& range : command.keys) {
        keys += range.size();
    }
    if (command.verb == rbshell::Verb::random) {
        require(command.key_count >= 1 && command.key_count <= rbshell::MAX_KEYS_PER_COMMAND);
    } else {
        require(keys == command.key_count);
    }
    require(command.key_count <= rbshell::MAX_KEYS_PER_COMMAND);
    // Nothing to do only for a blank line or a comment.
    const std::size_t first = line.find_first_not_of(" \t\r");
    require(command.verb != rbshell::Verb::none || first == std::string_view::npos ||
            line[first] == '#');
}

std::string pictures(const rbshell::Session& session)
{
    return picture(session.tree()) + picture(session.textbook());
}

// Whether the textbook tree is still the textbook's own: no learner's tree
// has taken its place.
bool textbook_rules = true;

void check_trees(const rbshell::Session& session)
{
    require(link_fault(session.tree()).empty());
    require(link_fault(session.textbook()).empty());
    if (session.awaiting() == rbshell::Awaiting::move) {
        return; // the tree tried is the learner's
    }
    const std::vector<int> keys = in_order(session.tree());
    require(keys.size() == session.size());
    require(in_order(session.textbook()) == keys);
    require(!textbook_rules || rule_fault(session.textbook().get_root()).empty());
}

// A line while a quiz asks or a try goes on: an answer or a move, or
// anything else, which gets at most one message.
void run_waiting_line(rbshell::Session& session, std::string_view line)
{
    const std::size_t depth = session.undo_depth();
    const rbshell::Waiting waiting = session.waiting();
    const bool textbook_try =
        waiting.what == rbshell::Awaiting::move && waiting.tree == rbshell::TreeKind::textbook;
    const rbshell::Result result = session.run(line);
    require(result.errors.size() <= 1);
    for (const std::string& error : result.errors) {
        require(printable_line(error));
    }
    if (!result.changed) {
        require(session.undo_depth() == depth);
    }
    if (textbook_try && result.output.find("going on from your tree\n") != std::string::npos) {
        textbook_rules = false;
    }
    check_trees(session);
}

void run_line(rbshell::Session& session, std::string_view line, bool ok)
{
    const std::string before = pictures(session);
    const std::size_t depth = session.undo_depth();
    rbshell::RunOptions how;
    how.record_steps = true;
    const rbshell::Result result = session.run(line, how);
    if (!ok) {
        require(result.errors.size() == 1 && !result.changed);
        require(pictures(session) == before);
    }
    // Only a line that changed the trees is kept for undo.
    if (!result.changed) {
        require(session.undo_depth() == depth);
    }
    for (const rbshell::StepRecord& step : result.steps) {
        require(!textbook_rules || step.which == rbshell::TreeKind::variant || step.broken.empty());
    }
    check_trees(session);
}

// An export line writes no file here, where it could land anywhere: the
// text it would write is made instead, or its one message.
void run_export(rbshell::Session& session, const rbshell::Command& command)
{
    const std::string before = pictures(session);
    std::string text;
    std::string error;
    if (session.exported(command.exported, text, error)) {
        require(!text.empty() && error.empty());
    } else {
        require(printable_line(error));
    }
    require(pictures(session) == before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rbshell::Options options;
    options.quiet = true;
    rbshell::Session session(options);
    textbook_rules = true;
    rbshell::Command command;
    std::string error;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (session.awaiting() != rbshell::Awaiting::command) {
            run_waiting_line(session, line);
            continue;
        }
        error.clear();
        const bool ok = rbshell::read_command(line, command, error);
        check_read(line, command, ok, error);
        if (ok && command.verb == rbshell::Verb::export_file) {
            run_export(session, command);
        } else if (ok && command.key_count <= MAX_RUN_KEYS && session.size() <= MAX_TREE) {
            run_line(session, line, true);
        } else if (!ok) {
            run_line(session, line, false);
        }
    }
    rbshell::Result result;
    session.abandon(result, rbshell::Abandon::input_ended);
    require(session.awaiting() == rbshell::Awaiting::command);
    check_trees(session);
    return 0;
}
