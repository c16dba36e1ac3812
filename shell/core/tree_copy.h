// A copy of a tree of either class, in one block: its keys, colours and
// shape, from which a new tree of either class is made.

#ifndef RED_BLACK_SHELL_TREE_COPY_H
#define RED_BLACK_SHELL_TREE_COPY_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Node.h"
#include "core/shape.h"

namespace rbshell {

// One tree's keys, colours and shape, level by level from the root and each
// level from the left, one byte of flags a node.
struct TreeCopy {
    static constexpr std::uint8_t RED_FLAG = 1;
    static constexpr std::uint8_t LEFT_FLAG = 2;
    static constexpr std::uint8_t RIGHT_FLAG = 4;
    std::vector<std::int32_t> keys;
    std::vector<std::uint8_t> flags;

    // The keys the tree held.
    std::size_t size() const { return keys.size(); }
};

// The copy of the tree under `root`, of either class, made in one block
// when `size` is its number of nodes.
TreeCopy copy_of(const Node* root, std::size_t size);
// The copy of a tree as it stood (core/shape.h).
TreeCopy copy_of(const TreeShape& shape);
// A new tree of either class (RB or Textbook) with the copy's nodes,
// linked and coloured as they were.
template <typename Tree> std::unique_ptr<Tree> tree_of(const TreeCopy& copy);

} // namespace rbshell

#endif
