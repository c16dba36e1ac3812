// The shell's commands, each declared once: its name, the words it takes,
// how help shows it, where it may run and what runs it. The reader reads by
// this table, help and Tab completion list it, a try and a quiz ask it what
// they take, and the page gets it from the glue.

#ifndef RED_BLACK_SHELL_TABLE_H
#define RED_BLACK_SHELL_TABLE_H

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "commands/command.h"

namespace rbshell {

// What a command takes after its name.
enum class Takes {
    nothing,
    print_form,    // print [234]
    keys,          // keys and ranges, at least one: insert 1 5..9
    one_key,       // report 5
    on_off,        // steps on
    try_operation, // try insert 5, try remove 5
    tree_choice,   // tree variant|textbook|both
    view_choice,   // view rb|234|both
    count_seed,    // random N [SEED]
    topic,         // help [predict|try|exercise|export]
    exercise,      // exercise predict|try insert|remove [CASE] [seed S]
    reset_or_not,  // progress [reset]
    export_words,  // export FORMAT FILE [nil] [steps] [--force]
};

// Where, besides at the prompt, a command may run. Those that run during a
// try or a quiz show the tree as it stands or explain; none changes it.
enum class During { prompt_only, try_too, quiz_and_try };

// What runs a command: a member of the session's runner (session/runner.h).
class Runner;
using Handler = void (Runner::*)(const Command& command);

struct CommandSpec {
    Verb verb;
    std::string_view name;
    Takes takes;
    std::string_view usage; // help's left column: "insert K..."
    std::string_view help;  // help's right column
    During during;
    bool steps;   // its keys go through the trees step by step, for a player to show
    bool on_page; // the page offers it (its player shows the steps, its address ends
                  // with the page)
    Handler handler;
};

constexpr std::size_t COMMAND_COUNT = static_cast<std::size_t>(Verb::quit);

// Every command, in the order of Verb. Defined where the handlers are
// known, in session/commands.cpp.
extern const std::array<CommandSpec, COMMAND_COUNT> COMMANDS;

// The command of `verb`, which is not Verb::none.
const CommandSpec& spec_of(Verb verb);
// The command named `name` exactly, or null.
const CommandSpec* command_named(std::string_view name);

// The command's line in help: its usage, then its help, in two columns.
std::string help_line(const CommandSpec& command);

// The name of a command, as typed; "" for Verb::none.
std::string_view verb_name(Verb verb);

// Whether a command may run while a try goes on, or answer during a quiz.
bool runs_during_try(Verb verb);
bool runs_during_quiz(Verb verb);

} // namespace rbshell

#endif
