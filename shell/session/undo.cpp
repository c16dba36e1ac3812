#include "session/runner.h"

#include <utility>

#include "commands/table.h"
#include "core/shell_limits.h"

namespace rbshell {

// Whether the line is being stopped. It is looked at after every key while
// a command's own keys run.
bool Runner::stop_asked()
{
    if (!listening) {
        return false;
    }
    if (*how.stop != 0) {
        stopping = true;
    }
    return stopping;
}

// A command was stopped half-way: both trees as they were before it.
void Runner::put_back(Change& change)
{
    listening = false;
    clear_observers(change);
    kept.drop();
    trees.each([](auto& journal) { journal.take_back(); });
    spent[0].written = trees.variant.written();
    spent[1].written = trees.textbook.written();
    say_stopped(change.command, change.keys_begun);
}

// What a stopped line shows: one line, and no steps.
void Runner::say_stopped(const Command& command, std::size_t keys_done)
{
    std::string done;
    if (command.verb != Verb::undo && command.verb != Verb::redo && command.verb != Verb::clear) {
        done = " after " + with_thousands(keys_done) + " of its " +
               with_thousands(command.key_count) + " keys";
    }
    result->output.clear();
    headed = false;
    say("interrupted: " + std::string(verb_name(command.verb)) + " stopped" + done +
        "; the tree is as it was before it\n");
    result->steps.clear();
    result->difference.clear();
    result->changed = false;
    result->stopped = true;
}

// The oldest commands are forgotten past UNDO_COMMANDS, or once what both
// journals keep is over UNDO_BYTES; both journals keep the same commands.
void Runner::keep_within_budget()
{
    while (trees.variant.done() > 0 &&
           (trees.variant.done() > UNDO_COMMANDS ||
            trees.variant.bytes() + trees.textbook.bytes() > UNDO_BYTES)) {
        trees.each([](auto& journal) { journal.forget_oldest(); });
    }
}

// Every command kept changed the trees, so the trees before the last one
// differ from the trees now: one step back is always a change. The trees
// go back together: if the second is stopped, the first is made again.
void Runner::undo(const Command& command)
{
    if (trees.variant.done() == 0) {
        say("nothing to undo\n");
        return;
    }
    if (!step_both(&Journal<RB>::undo, &Journal<Textbook>::undo, &Journal<RB>::redo)) {
        say_stopped(command, 0);
        return;
    }
    result->changed = true;
    kept.changed_without_steps(change_line());
    say("undone; " + std::to_string(trees.variant.done()) + " more can be undone\n");
    if (!options.quiet) {
        draw_after_change();
    }
}

// The commands undone are made again, oldest first, until a new command
// changes the trees.
void Runner::redo(const Command& command)
{
    if (trees.variant.undone() == 0) {
        say("nothing to redo\n");
        return;
    }
    if (!step_both(&Journal<RB>::redo, &Journal<Textbook>::redo, &Journal<RB>::undo)) {
        say_stopped(command, 0);
        return;
    }
    result->changed = true;
    kept.changed_without_steps(change_line());
    say("redone; " + std::to_string(trees.variant.undone()) + " more can be redone\n");
    if (!options.quiet) {
        draw_after_change();
    }
}

// Steps both journals one way, the variant's first; if the textbook tree's
// step is stopped, the variant's is stepped back.
bool Runner::step_both(bool (Journal<RB>::*variant_way)(const volatile std::sig_atomic_t*),
                       bool (Journal<Textbook>::*textbook_way)(const volatile std::sig_atomic_t*),
                       bool (Journal<RB>::*variant_back)(const volatile std::sig_atomic_t*))
{
    if ((how.stop != nullptr && *how.stop != 0) || !(trees.variant.*variant_way)(how.stop)) {
        return false;
    }
    spent[0].written = trees.variant.written();
    if (!(trees.textbook.*textbook_way)(how.stop)) {
        (trees.variant.*variant_back)(nullptr);
        return false;
    }
    spent[1].written = trees.textbook.written();
    return true;
}

std::size_t Runner::undo_depth() const { return trees.variant.done(); }

} // namespace rbshell
