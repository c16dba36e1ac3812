/*
 * Places the boxes of a 2-3-4 grouping in columns, in two walks over its nodes. The first goes
 * from the last node to the first and gives each subtree the width it needs; the second goes
 * forward and hands each child its starting column. Both rely on parents standing before their
 * children in the grouping.
 */
#include "show/two_three_four_layout.h"

#include <algorithm>

namespace rbshell {

std::string box_label(const TreeShape& tree, const FourNode& node)
{
    std::string label = "[";
    for (const std::int32_t key : keys_of(tree, node)) {
        // A label longer than its opening bracket already holds a key, so a space is due.
        label += (label.size() > 1 ? " " : "") + std::to_string(key);
    }
    return label + (node.lone ? "]*" : "]");
}

// Each subtree's span is found from the last level up, as every node comes
// after the ones above it; then the spans are laid out from the root down.
FourLayout layout_234(const TreeShape& tree, const Grouping& grouping)
{
    const std::size_t count = grouping.nodes.size();
    FourLayout layout;
    layout.boxes.resize(count);
    std::vector<std::size_t> span(count);
    for (std::size_t i = count; i-- > 0;) {
        const FourNode& node = grouping.nodes[i];
        FourBox& box = layout.boxes[i];
        box.label = box_label(tree, node);
        box.keys = keys_of(tree, node);
        box.level = node.level;
        box.parent = node.parent;
        box.children = node.children;
        box.width = box.label.size();
        box.lone = node.lone;
        box.empty = node.empty;
        std::size_t below = 0;
        for (const std::int32_t child : node.children) {
            // A zero sum marks the first child, which is sound because even "[]" makes a span of
            // two columns.
            below += span[static_cast<std::size_t>(child)] + (below == 0 ? 0 : BOX_GAP);
        }
        // "[9]" over "[5]" and "[12 14]" needs max(3, 3 + 2 + 7) = 12 columns; its box then starts
        // at (12 - 3) / 2 = 4, and its children at 0 and 5.
        span[i] = std::max(box.width, below);
    }
    std::vector<std::size_t> start(count, 0); // each subtree's first column
    for (std::size_t i = 0; i < count; ++i) {
        const FourNode& node = grouping.nodes[i];
        FourBox& box = layout.boxes[i];
        box.left = start[i] + (span[i] - box.width) / 2;
        std::size_t below = 0;
        for (const std::int32_t child : node.children) {
            below += span[static_cast<std::size_t>(child)] + (below == 0 ? 0 : BOX_GAP);
        }
        // When the box is wider than its children together, they are centred beneath it.
        std::size_t column = start[i] + (span[i] - below) / 2;
        for (const std::int32_t child : node.children) {
            start[static_cast<std::size_t>(child)] = column;
            column += span[static_cast<std::size_t>(child)] + BOX_GAP;
        }
    }
    layout.width = count == 0 ? 0 : span[0];
    return layout;
}

} // namespace rbshell
