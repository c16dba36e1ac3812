// The two trees a session runs every command on, side by side: the variant
// and the textbook tree. They are given the same keys in the same order, so
// they always hold the same keys, though seldom in the same shape; and
// copies of both, from which undo and Ctrl-C put them back.

#ifndef RED_BLACK_SHELL_TREES_H
#define RED_BLACK_SHELL_TREES_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Red-Black.h"
#include "Textbook.h"
#include "which_tree.h"

namespace rbshell {

struct Trees {
    std::unique_ptr<RB> variant = std::make_unique<RB>();
    std::unique_ptr<Textbook> textbook = std::make_unique<Textbook>();

    const Node* root(TreeKind tree) const
    {
        return tree == TreeKind::variant ? variant->get_root() : textbook->get_root();
    }
};

// One tree's keys, colours and shape, level by level from the root and each
// level from the left, one byte of flags a node.
struct TreeCopy {
    static constexpr std::uint8_t RED_FLAG = 1;
    static constexpr std::uint8_t LEFT_FLAG = 2;
    static constexpr std::uint8_t RIGHT_FLAG = 4;
    std::vector<std::int32_t> keys;
    std::vector<std::uint8_t> flags;
};

// The copy of the tree under `root`, of either class, made in one block
// when `size` is its number of nodes.
TreeCopy copy_of(const Node* root, std::size_t size);
// A new tree of either class (RB or Textbook) with the copy's nodes,
// linked and coloured as they were.
template <typename Tree> std::unique_ptr<Tree> tree_of(const TreeCopy& copy);

// Both trees, copied.
struct Snapshot {
    TreeCopy variant;
    TreeCopy textbook;

    // The keys each tree holds.
    std::size_t size() const { return variant.keys.size(); }
};

// `size` is the trees' number of nodes each, so each copy is made in one
// block.
Snapshot take_snapshot(const Trees& trees, std::size_t size);
// New trees with the snapshot's nodes, linked and coloured as they were.
Trees restore(const Snapshot& snapshot);

} // namespace rbshell

#endif
