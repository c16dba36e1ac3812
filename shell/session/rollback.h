// What stopping a line half-way needs: a tree as it was before the line.
// A copy of the tree is kept now and then, with the changes made since it,
// and the tree before the line is that copy with those changes run again.
// A session keeps one for each tree, and copies only the trees a line runs
// on.
//
// A new copy is taken before a line once running the changes since the
// last copy has taken as long as making that copy did. So the copies cost
// no more time than the lines themselves (one copy a line while copies are
// cheap, none for a run of quick lines on a large tree), and putting a tree
// back costs one restore and less than one copy's time of running changes
// again. The rule is about time, not keys, since one key's work ranges
// from a few nodes to a path millions of levels deep.

#ifndef RED_BLACK_SHELL_ROLLBACK_H
#define RED_BLACK_SHELL_ROLLBACK_H

#include <vector>

#include "session/history.h"

namespace rbshell {

class Rollback {
public:
    // Whether to keep a copy of the tree before it next runs a command.
    bool copy_due() const { return !held || since_seconds >= copy_seconds; }
    // A copy of the tree, which took `seconds` to make.
    void keep(TreeCopy snapshot, double seconds);
    // The tree was changed by `ops`, run in `seconds`.
    void add(const std::vector<Op>& ops, double seconds);
    // The tree changed in a way the changes do not tell (undo): a copy is
    // due before the next line.
    void forget();

    const TreeCopy& copy() const { return snapshot; }
    const std::vector<Op>& changes() const { return since; }

private:
    TreeCopy snapshot;
    std::vector<Op> since; // the changes since the copy, in order
    double copy_seconds = 0;
    double since_seconds = 0;
    bool held = false;
};

} // namespace rbshell

#endif
