// A tree as it stood at some moment, in a plain form that stays valid after
// the tree has moved on, and what `check` finds in it.

#ifndef RED_BLACK_SHELL_SHAPE_H
#define RED_BLACK_SHELL_SHAPE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Red-Black.h"

namespace rbshell {

// One node of a TreeShape. The nodes of a shape are listed in key order
// (in-order), so a node's position is its place from the left; rotations
// keep every node's position, so a position names the same node from one
// step to the next. `parent`, `left`, `right` are positions, -1 for none.
struct ShapeNode {
    std::int32_t key = 0;
    bool red = false;
    std::int32_t parent = -1;
    std::int32_t left = -1;
    std::int32_t right = -1;
};

struct TreeShape {
    std::vector<ShapeNode> nodes; // in key order
    std::int32_t root = -1;       // position of the root, -1 for an empty tree
};

// The nodes under `root` in key order, found in a loop.
std::vector<const Node*> nodes_in_order(const Node* root);

// The tree under `root`, of either tree class.
TreeShape shape_of(const Node* root);
TreeShape shape_of(const RB& tree);

// The same nodes, colours and links.
bool same_shape(const TreeShape& a, const TreeShape& b);

// A path from the root down to an absent child.
struct BlackPath {
    // The root's black-height along the path, as the textbook counts it:
    // the black nodes below the root, the empty leaf at the end counted as
    // one (its NIL), the root itself not.
    std::size_t blacks = 0;
    std::int32_t at = -1; // the node whose absent child ends the path
    bool left = false;    // which of its children that is
};

// What `check` finds in a tree, with a witness for each rule that fails;
// nodes are named by their positions in the shape.
//
// The witnesses are the first met in this order: every node before its
// subtrees, the right subtree before the left; at each node its left child
// before its right. So the red pair named is the one whose upper node comes
// first in that order (and of two pairs under the same node, the one with
// the left child), and each path the first one ending at an absent child
// with that number of black nodes.
struct Findings {
    std::size_t nodes = 0;
    std::size_t height = 0;    // edges on the longest path down
    std::size_t depth_sum = 0; // the root's depth is 0
    bool root_red = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> red_pairs; // red parent, red child
    BlackPath fewest; // a path with the fewest black nodes
    BlackPath most;   // and one with the most
};

Findings check_tree(const TreeShape& tree);

} // namespace rbshell

#endif
