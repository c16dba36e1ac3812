// The drawing of a 2-3-4 grouping (two_three_four.h) in a plain form a
// writer can draw from: each node a box with its label and keys, its level
// and its place in columns, and the box above it. The terminal's drawing
// (two_three_four_render.h) is written from it; a writer of another format
// draws the same boxes, a level a row, each joined to the one above.

#ifndef RED_BLACK_SHELL_TWO_THREE_FOUR_LAYOUT_H
#define RED_BLACK_SHELL_TWO_THREE_FOUR_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/shape.h"
#include "show/two_three_four.h"

namespace rbshell {

// The columns between two boxes side by side.
constexpr std::size_t BOX_GAP = 2;

// A node's label, as the plain form writes it: its keys in order, a space
// apart, in brackets, "[20 40 60]"; "[]" for an empty node; a red node
// under a red node, a node of its own, marked "[5]*".
std::string box_label(const TreeShape& tree, const FourNode& node);

struct FourBox {
    std::string label;
    std::vector<std::int32_t> keys;
    std::size_t level = 0;
    std::int32_t parent = -1;           // the box above, -1 for the root
    std::vector<std::int32_t> children; // the boxes below, left to right
    std::size_t left = 0;               // the column of its label's first character
    std::size_t width = 0;              // the columns its label takes
    bool lone = false;
    bool empty = false;

    std::size_t centre() const { return left + (width - 1) / 2; }
};

// The boxes in the order of the grouping's nodes. Each node stands
// centred over the boxes below it, which stand side by side BOX_GAP apart,
// each subtree in a span of its own; the first column is 0.
struct FourLayout {
    std::vector<FourBox> boxes;
    std::size_t width = 0; // the columns of the whole
};

FourLayout layout_234(const TreeShape& tree, const Grouping& grouping);

} // namespace rbshell

#endif
