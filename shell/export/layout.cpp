/*
 * Turns the shape of a tree into columns and rows without recursion. One pass down from the root
 * fills a list of depths, a second over the nodes in key order gives each its column, side and
 * row, and a third, when asked for, puts the empty leaves between them. The leaves come last
 * because each reads its parent's depth from the nodes already placed.
 */
#include "export/layout.h"

#include <algorithm>
#include <string>

namespace rbshell {

namespace {

// The depth of each node, from the root down, with a list for a stack.
std::vector<std::size_t> depths_of(const TreeShape& tree)
{
    std::vector<std::size_t> depths(tree.nodes.size(), 0);
    std::vector<std::int32_t> pending;
    if (tree.root >= 0) {
        pending.push_back(tree.root);
    }
    while (!pending.empty()) {
        const auto at = static_cast<std::size_t>(pending.back());
        pending.pop_back();
        for (const std::int32_t child : {tree.nodes[at].left, tree.nodes[at].right}) {
            if (child >= 0) {
                // A child's depth is set from its parent's before the child is pushed, so the
                // order in which the stack gives nodes back does not matter.
                depths[static_cast<std::size_t>(child)] = depths[at] + 1;
                pending.push_back(child);
            }
        }
    }
    return depths;
}

Side side_of(const TreeShape& tree, std::size_t at)
{
    const std::int32_t parent = tree.nodes[at].parent;
    if (parent < 0) {
        return Side::root;
    }
    return tree.nodes[static_cast<std::size_t>(parent)].left == static_cast<std::int32_t>(at)
               ? Side::left
               : Side::right;
}

// In key order the empty leaves and the nodes alternate, a leaf first and
// last: the leaf before the node i is its absent left child, or else the
// absent right child of the node i - 1.
void place_leaves(const TreeShape& tree, Layout& layout)
{
    const std::size_t count = tree.nodes.size();
    // A tree of n nodes has n + 1 empty leaves; the test on count keeps an empty tree from
    // reaching i - 1 at 0. With 10 at the root and 20 on its right, i = 0 and 1 give the left
    // leaves of 10 and 20, and i = 2 the right leaf of 20.
    for (std::size_t i = 0; i <= count && count > 0; ++i) {
        const bool left_of_next = i < count && tree.nodes[i].left < 0;
        const std::size_t parent = left_of_next ? i : i - 1;
        PlacedLeaf leaf;
        leaf.parent = static_cast<std::int32_t>(parent);
        leaf.side = left_of_next ? Side::left : Side::right;
        leaf.x = static_cast<double>(i);
        leaf.depth = layout.nodes[parent].depth + 1;
        layout.levels = std::max(layout.levels, leaf.depth + 1);
        layout.leaves.push_back(leaf);
    }
}

} // namespace

std::string_view side_name(Side side)
{
    switch (side) {
    case Side::left:
        return "left";
    case Side::right:
        return "right";
    case Side::root:
        break;
    }
    return "root";
}

Layout layout_of(const TreeShape& tree, bool nil)
{
    Layout layout;
    const std::vector<std::size_t> depths = depths_of(tree);
    layout.nodes.reserve(tree.nodes.size());
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const ShapeNode& node = tree.nodes[i];
        PlacedNode placed;
        placed.key = node.key;
        placed.red = node.red;
        placed.parent = node.parent;
        placed.side = side_of(tree, i);
        placed.x = static_cast<double>(i) + 0.5;
        placed.depth = depths[i];
        layout.levels = std::max(layout.levels, placed.depth + 1);
        layout.key_chars = std::max(layout.key_chars, std::to_string(node.key).size());
        layout.nodes.push_back(placed);
    }
    layout.width = static_cast<double>(tree.nodes.size());
    if (nil) {
        place_leaves(tree, layout);
    }
    return layout;
}

} // namespace rbshell
