// The commands a tree not chosen has yet to run, oldest first: each one's
// changes as the undo history records them (history.h), kept apart by
// command. The tree runs them once it is chosen again; undo takes back the
// newest without running anything.

#ifndef RED_BLACK_SHELL_MISSED_H
#define RED_BLACK_SHELL_MISSED_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "history.h"

namespace rbshell {

class Missed {
public:
    bool empty() const { return counts.empty(); }
    std::size_t commands() const { return counts.size(); }
    // The changes of all the commands waiting.
    std::size_t ops() const { return changes.size(); }

    // A command the tree did not run, as its changes.
    void push(const std::vector<Op>& command);
    // The changes of the oldest command waiting, into `command`. Only
    // valid when not empty().
    void oldest(std::vector<Op>& command) const;
    void drop_oldest();
    void drop_newest();

private:
    std::deque<Op> changes;
    std::deque<std::uint32_t> counts; // the changes of each command, oldest first
};

} // namespace rbshell

#endif
