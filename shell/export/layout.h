// Where each node of a tree stands in a drawing, computed once for every
// format that draws it: a node's column is its place in key order, so every
// left child stands left of its parent and every right child right of it,
// and its row is its depth. The empty leaves, when drawn, stand between the
// nodes, each under the node whose absent child it is.

#ifndef RED_BLACK_SHELL_EXPORT_LAYOUT_H
#define RED_BLACK_SHELL_EXPORT_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/shape.h"

namespace rbshell {

// Which child of its parent a node or an empty leaf is.
enum class Side { root, left, right };

// "root", "left", "right", as a drawing's data-side says it.
std::string_view side_name(Side side);

struct PlacedNode {
    std::int32_t key = 0;
    bool red = false;
    std::int32_t parent = -1; // its index among the layout's nodes, -1 for the root
    Side side = Side::root;
    double x = 0;          // in columns: the node in key order at i + 0.5
    std::size_t depth = 0; // the root's is 0
};

// An empty leaf: the absent child `side` of the node `parent`.
struct PlacedLeaf {
    std::int32_t parent = 0;
    Side side = Side::left;
    double x = 0; // the leaf between the nodes i - 1 and i in key order at i
    std::size_t depth = 0;
};

struct Layout {
    std::vector<PlacedNode> nodes;  // in key order, as the shape lists them
    std::vector<PlacedLeaf> leaves; // in key order; none unless asked for
    double width = 0;               // columns: every x lies from 0 to width
    std::size_t levels = 0;         // rows: every depth is below this
    std::size_t key_chars = 1;      // the longest key in decimal, its minus sign counted
};

// The layout of `tree`, with its empty leaves if `nil`. It walks the tree
// in loops, so a tree as tall as it is large needs no stack for it.
Layout layout_of(const TreeShape& tree, bool nil);

} // namespace rbshell

#endif
