// The 2-3-4 tree a red-black tree stands for, as data: each black node
// with its red children is one node of one to three keys. A tree that
// breaks the rules stands for no 2-3-4 tree; it gets the grouping that can
// be made, with what keeps it from being one marked: a red node under a red
// node is a node of its own, and the levels of the leaves differ where the
// black counts do. During the textbook tree's removal the extra black is a
// node that lost its key: an empty node, where the extra black sits.
//
// The words and the drawing are written from this in
// two_three_four_render.h; the places of the drawing's boxes are
// two_three_four_layout.h.

#ifndef RED_BLACK_SHELL_TWO_THREE_FOUR_H
#define RED_BLACK_SHELL_TWO_THREE_FOUR_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/shape.h"

namespace rbshell {

// Where the textbook tree's extra black sits during its removal's fix-up:
// on the node at `node`, or, when that is -1, on the absent child of
// `parent` on the side `right` tells (positions in the shape). No extra
// black when both are -1.
struct ExtraBlack {
    std::int32_t node = -1;
    std::int32_t parent = -1;
    bool right = false;

    bool present() const { return node >= 0 || parent >= 0; }
};

// One node of the 2-3-4 tree.
struct FourNode {
    std::vector<std::int32_t> members;  // the red-black nodes it holds, positions in key order
    std::int32_t parent = -1;           // the node above it, -1 for the root
    std::vector<std::int32_t> children; // the nodes below it, left to right
    std::size_t level = 0;              // 0 for the root
    bool lone = false;                  // a red node under a red node, a node of its own
    bool empty = false;                 // holds no key: the extra black sits here
};

struct Grouping {
    // Level by level from the root, each level left to right; a node's
    // children follow it in its level's order.
    std::vector<FourNode> nodes;
    // Where each level starts in `nodes`, with the end last: level L is
    // nodes[starts[L]] to nodes[starts[L + 1] - 1].
    std::vector<std::size_t> starts;
    // The node holding each red-black node, by position; -1 for none.
    std::vector<std::int32_t> node_of;
    Findings found; // check's findings on the red-black tree
    // The highest and the lowest level a leaf of the 2-3-4 tree stands on
    // (a node with a red-black node whose child is absent, or an empty
    // node): equal in a 2-3-4 tree.
    std::size_t top_leaf = 0;
    std::size_t low_leaf = 0;

    std::size_t levels() const { return starts.empty() ? 0 : starts.size() - 1; }
    // Whether it is a 2-3-4 tree: no red pair and every leaf on one level
    // (with an extra black, the empty node makes up for its lost black).
    bool is_tree() const { return found.red_pairs.empty() && top_leaf == low_leaf; }
};

// The 2-3-4 grouping of `tree`, with the extra black `extra` if any. A red
// node joins the node of its parent when the parent is black, or carries
// the extra black (as a red node carrying it counts black, it heads a node
// of its own); any other node heads a node: a black node, the root, a red
// node under a red one. Found in loops, so a path as tall as it is large
// needs no stack.
Grouping group_234(const TreeShape& tree, const ExtraBlack& extra = {});

// The keys of a 2-3-4 node, in order.
std::vector<std::int32_t> keys_of(const TreeShape& tree, const FourNode& node);

} // namespace rbshell

#endif
