#include "session/runner.h"

#include <utility>

#include "commands/table.h"
#include "commands/words.h"
#include "core/shell_limits.h"

namespace rbshell {

// Before a command that may be stopped: a copy of each tree it runs on,
// when one is due (see rollback.h).
void Runner::listen()
{
    if (how.stop == nullptr) {
        return;
    }
    for (const TreeKind tree : shown_trees(running)) {
        keep_rollback_copy(tree);
    }
    listening = true;
}

void Runner::keep_rollback_copy(TreeKind tree)
{
    Lane& kept = lane(tree);
    if (kept.rollback.copy_due()) {
        const Clock::time_point begun = Clock::now();
        TreeCopy copy = trees.copy(tree, kept.size);
        kept.rollback.keep(std::move(copy), seconds_since(begun));
    }
}

// Whether the line is being stopped. It is looked at after every key while
// the line may be stopped: while a command's own keys run, and while undo
// runs commands again.
bool Runner::stop_asked()
{
    if (!listening) {
        return false; // the keys must run to the end: the tree is being put back
    }
    if (*how.stop != 0) {
        stopping = true;
    }
    return stopping;
}

// A command was stopped half-way: the trees it ran on as they were before
// it.
void Runner::put_back()
{
    listening = false;
    const std::size_t done = keys_begun; // running the changes again counts on
    comparing = false;
    for (const TreeKind tree : shown_trees(running)) {
        put_back(tree);
    }
    say_stopped(done);
}

// One tree as it was before the line: its last copy, and the changes
// since, which run to the end.
void Runner::put_back(TreeKind tree)
{
    const Shown runs = running;
    const Rollback& kept = lane(tree).rollback;
    trees.restore(tree, kept.copy());
    lane(tree).size = kept.copy().size();
    running = alone(tree);
    replaying = true;
    for (const Op& op : kept.changes()) {
        apply(op);
    }
    replaying = false;
    running = runs;
}

// What a stopped line shows: one line, and no steps.
void Runner::say_stopped(std::size_t keys_done)
{
    std::string done;
    if (command.verb != Verb::undo && command.verb != Verb::clear) {
        done = " after " + with_thousands(keys_done) + " of its " +
               with_thousands(command.key_count) + " keys";
    }
    result->output = "interrupted: " + std::string(verb_name(command.verb)) + " stopped" + done +
                     "; the tree is as it was before it\n";
    result->steps.clear();
    result->difference.clear();
    result->changed = false;
    result->stopped = true;
}

// Every command kept in the histories changed the trees, so the trees
// before the last one differ from the trees now: one step back is always a
// change.
void Runner::undo(const Command& /*command*/)
{
    if (undo_depth() == 0) {
        result->output += "nothing to undo\n";
        return;
    }
    Trees before;
    std::array<History::Rebuild, 2> plans;
    if (!rebuild_for_undo(before, plans)) {
        say_stopped(0);
        return;
    }
    before = Trees{};
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        lane(tree).history.finish_undo(std::move(plans.at(index_of(tree))));
        lane(tree).rollback.forget();
    }
    result->changed = true;
    result->output += "undone; " + std::to_string(undo_depth()) + " more can be undone\n";
    if (!options.quiet) {
        draw_after_change();
    }
}

void Runner::redo(const Command& /*command*/) { result->output += "nothing to redo\n"; }

// Rebuilds each tree as it was before the last command; the tree now is kept in `before` until
// every rebuild is done. If the line is stopped, every tree is put back from there, and the
// histories are as they were.
bool Runner::rebuild_for_undo(Trees& before, std::array<History::Rebuild, 2>& plans)
{
    const std::array<std::size_t, 2> sizes{lanes[0].size, lanes[1].size};
    std::array<bool, 2> rebuilt{};
    listening = how.stop != nullptr;
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        const std::size_t i = index_of(tree);
        if (!stopping) {
            trees.exchange(tree, before);
            rebuilt.at(i) = true;
            plans.at(i) = lane(tree).history.plan_undo();
            rebuild(tree, plans.at(i));
        }
    }
    listening = false;
    if (!stopping) {
        return true;
    }
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        if (rebuilt.at(index_of(tree))) {
            trees.exchange(tree, before);
            lane(tree).size = sizes.at(index_of(tree));
        }
    }
    return false;
}

// Rebuilds the tree the plan leads to, from the copy it starts from, by
// running the commands since again; copies are kept on the way.
void Runner::rebuild(TreeKind tree, History::Rebuild& plan)
{
    Lane& built = lane(tree);
    trees.restore(tree, *plan.start);
    built.size = plan.start->size();
    spend(tree).copied += built.size;
    const Shown runs = running;
    running = alone(tree);
    replaying = true;
    for (std::size_t made = plan.from + 1; made <= plan.to && !stopping; ++made) {
        built.history.ops_of(made, rerun);
        for (const Op& op : rerun) {
            apply(op);
        }
        if (!stopping && built.history.replay_copy_due(plan, made, built.size)) {
            History::keep_copy_at(plan, made, copy_tree(tree));
        }
    }
    replaying = false;
    running = runs;
}

// Both histories take every command and forget their oldest by the same
// rule, so they reach back alike.
std::size_t Runner::undo_depth() const { return lanes[0].history.undo_depth(); }

} // namespace rbshell
