// Whether removals of absent keys left the tree exactly as it was. Such a
// removal unlinks nothing, but the passes along its search path may
// recolour and rotate, and the passes of a later key may put back what an
// earlier one did. The passes only ever touch the nodes on the search path
// and their children (a rotation there moves only nodes of the path up or
// down, so the path's nodes stay each other's ancestors), so noting those
// nodes before each removal is enough to tell, afterwards, whether anything
// differs.
//
// One key alone never puts its own changes back, so a command of one key
// needs no watch. In a pass the red nodes never grow in number, nor do the
// red nodes with a red parent, and the black nodes above a node never grow
// fewer; a removal that ends where it began keeps all three, which leaves
// its passes only the outer case under a black grandparent, taken from a
// black node whose uncle is black. That case swaps a black node and its red
// child on the side of the search, leaving the old black node red on the
// other side; only a pass from a node on that other side could swap them
// back, and every pass starts on the search path.

#ifndef RED_BLACK_SHELL_REMOVAL_WATCH_H
#define RED_BLACK_SHELL_REMOVAL_WATCH_H

#include <cstdint>
#include <unordered_map>

#include "Red-Black.h"

namespace rbshell {

class RemovalWatch {
public:
    // Forgets what was noted.
    void clear();
    // Notes the nodes the removal of `key`, absent from `tree`, may change,
    // each as it is before its first noted removal.
    void note(const RB& tree, std::int32_t key);
    // Whether every node noted is as it was noted. The root needs no look of
    // its own: the root as it was is noted, and while its parent link is
    // still null it is the root. Only valid while no noted node has been
    // released, so while the removals since clear() have unlinked nothing.
    bool unchanged() const;

private:
    struct Links {
        const Node* parent;
        const Node* left;
        const Node* right;
        int color;
    };
    static Links links_of(const Node* node);
    void keep(const Node* node);

    std::unordered_map<const Node*, Links> nodes;
};

} // namespace rbshell

#endif
