// The two trees a session holds side by side: the variant and the textbook
// tree. They are given the same keys in the same order, though a tree not
// chosen takes them later (session.h), so they hold the same keys whenever
// both are read, seldom in the same shape; and copies of either, from which
// undo and Ctrl-C put it back.

#ifndef RED_BLACK_SHELL_TREES_H
#define RED_BLACK_SHELL_TREES_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

#include "Red-Black.h"
#include "Removal.h"
#include "Step.h"
#include "Textbook.h"
#include "core/which_tree.h"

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
// A new tree of either class (RB or Textbook) with the copy's nodes,
// linked and coloured as they were.
template <typename Tree> std::unique_ptr<Tree> tree_of(const TreeCopy& copy);

struct Trees {
    std::unique_ptr<RB> variant = std::make_unique<RB>();
    std::unique_ptr<Textbook> textbook = std::make_unique<Textbook>();

    const Node* root(TreeKind tree) const
    {
        return tree == TreeKind::variant ? variant->get_root() : textbook->get_root();
    }

    // One key into one tree, or out of it, writing the line for an absent
    // key to `out`.
    void insert(TreeKind tree, std::int32_t key);
    Removal remove(TreeKind tree, std::int32_t key, std::ostream& out);
    // The function one tree tells of its steps, or none.
    void set_observer(TreeKind tree, std::function<void(const Step&)> observer);

    // The copy of one tree, `size` its number of nodes.
    TreeCopy copy(TreeKind tree, std::size_t size) const { return copy_of(root(tree), size); }
    // One tree replaced by a new one with the copy's nodes, or by an empty
    // one.
    void restore(TreeKind tree, const TreeCopy& copy);
    void empty(TreeKind tree);
    // One tree swapped with `other`'s of the same kind.
    void exchange(TreeKind tree, Trees& other);
};

} // namespace rbshell

#endif
