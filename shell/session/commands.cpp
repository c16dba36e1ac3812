// The table of commands (commands/table.h), where the runner's members that
// run them are known.

#include "commands/table.h"

#include "session/runner.h"

namespace rbshell {

// Ties each command word to its verb, the form of its arguments, its help wording, when it may be
// used and the Runner member that runs it, so a command is dispatched by data. The typed word may
// differ from the verb: "try" is Verb::attempt. Some rows word the help for others too, as undo's
// does for redo and clear, so a change to one of those commands may need its neighbour's text
// changed. The range worded for random must agree with KeyStream::span_for, which
// insert_random_keys prints from: N = 5 gives 0 to 99, N = 20 gives 0 to 199. More rows than
// COMMAND_COUNT will not compile.
const std::array<CommandSpec, COMMAND_COUNT> COMMANDS{{
    {Verb::insert, "insert", Takes::keys, "insert K...",
     "insert keys; K is a whole number or a range A..B", During::prompt_only, true, true,
     &Runner::insert},
    {Verb::remove, "remove", Takes::keys, "remove K...",
     "remove keys, each the first met from the root", During::prompt_only, true, true,
     &Runner::remove},
    {Verb::print, "print", Takes::print_form, "print [234], export F FILE",
     "draw the tree, or as 2-3-4; write it to FILE", During::try_too, false, true, &Runner::print},
    {Verb::export_file, "export", Takes::export_words, "export F FILE", "", During::prompt_only,
     false, false, &Runner::export_file},
    {Verb::report, "report", Takes::one_key, "report K",
     "the node report of the node removal would reach for K", During::try_too, false, true,
     &Runner::report},
    {Verb::check, "check", Takes::nothing, "check",
     "rules, size, height; black-heights count the NIL, not the node", During::try_too, false, true,
     &Runner::check},
    {Verb::steps, "steps", Takes::on_off, "steps on|off",
     "show every pass, case and rotation of insert and remove", During::prompt_only, false, false,
     &Runner::steps_switch},
    {Verb::predict, "predict", Takes::on_off, "predict on|off",
     "an insert or remove of one key asks what each step will be", During::prompt_only, false, true,
     &Runner::predict_switch},
    {Verb::attempt, "try", Takes::try_operation, "try insert K, try remove K",
     "then repair the tree yourself, move by move", During::prompt_only, false, true,
     &Runner::start_try},
    {Verb::tree, "tree", Takes::tree_choice, "tree variant|textbook|both",
     "show this tree, the textbook tree, or both", During::prompt_only, false, true,
     &Runner::choose_tree},
    {Verb::view, "view", Takes::view_choice, "view rb|234|both",
     "a change draws the tree sideways, as a 2-3-4 tree, or both", During::prompt_only, false, true,
     &Runner::choose_view},
    {Verb::random, "random", Takes::count_seed, "random N [SEED]",
     "insert N keys drawn from 0 to max(99, 10N-1)", During::prompt_only, true, true,
     &Runner::insert_random},
    {Verb::undo, "undo", Takes::nothing, "undo, redo, clear",
     "take back the last change, make it again; empty the tree", During::prompt_only, false, true,
     &Runner::undo},
    {Verb::redo, "redo", Takes::nothing, "redo", "", During::prompt_only, false, true,
     &Runner::redo},
    {Verb::clear, "clear", Takes::nothing, "clear", "", During::prompt_only, false, true,
     &Runner::clear},
    {Verb::help, "help", Takes::topic, "help [TOPIC]",
     "this text; predict, try, exercise, export: how each goes", During::quiz_and_try, false, true,
     &Runner::help},
    {Verb::exercise, "exercise", Takes::exercise,
     "exercise predict|try insert|remove [CASE] [seed S]", "a fresh one, graded",
     During::prompt_only, false, true, &Runner::exercise},
    {Verb::next, "next", Takes::nothing, "next, answer, progress [reset]",
     "another instance; its steps; your record", During::prompt_only, false, true,
     &Runner::next_instance},
    {Verb::answer, "answer", Takes::nothing, "answer", "", During::prompt_only, false, true,
     &Runner::show_answer},
    {Verb::progress, "progress", Takes::reset_or_not, "progress [reset]", "", During::prompt_only,
     false, true, &Runner::progress},
    {Verb::quit, "quit", Takes::nothing, "quit", "leave (so does the input's end)",
     During::quiz_and_try, false, false, &Runner::quit},
}};

} // namespace rbshell
