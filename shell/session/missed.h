// The commands a tree not chosen has yet to run, oldest first: each one's
// changes as the undo history records them (history.h), kept apart by
// command. The tree runs them once it is chosen again; undo takes back the
// newest without running anything.

#ifndef RED_BLACK_SHELL_MISSED_H
#define RED_BLACK_SHELL_MISSED_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "session/history.h"

namespace rbshell {

// A command of a script goes through push() on every line the tree is not
// chosen, so the queue is two vectors read from a first index rather than
// deques, whose pushes cost the shell some 5 % of a quiet script's time.
// The commands run are cut off once none waits, or at the next push (after
// a catch-up that was stopped), so a push finds only those waiting kept.
class Missed {
public:
    bool empty() const { return first_count == counts.size(); }
    std::size_t commands() const { return counts.size() - first_count; }
    // The changes of all the commands waiting.
    std::size_t ops() const { return changes.size() - first_change; }

    // A command the tree did not run, as its changes.
    void push(const std::vector<Op>& command);
    // The changes of the oldest command waiting, into `command`. Only
    // valid when not empty().
    void oldest(std::vector<Op>& command) const;
    void drop_oldest();
    void drop_newest();

private:
    // Cuts off the commands run; moves those waiting, if any.
    void cut_run();

    std::vector<Op> changes;
    std::vector<std::uint32_t> counts; // the changes of each command, oldest first
    std::size_t first_change = 0;      // of the oldest command waiting
    std::size_t first_count = 0;
};

} // namespace rbshell

#endif
