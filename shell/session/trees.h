// The two trees a session holds side by side: the variant and the textbook
// tree. They are given the same keys in the same order, so they hold the
// same keys, seldom in the same shape. And copies of a tree of either
// class, in one block.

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
#include "session/journal.h"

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

// The session's two trees, each with its journal (journal.h), which take
// every command in the same order.
struct Trees {
    Journal<RB> variant;
    Journal<Textbook> textbook;

    const Node* root(TreeKind tree) const
    {
        return tree == TreeKind::variant ? variant.tree().get_root() : textbook.tree().get_root();
    }
    std::size_t size(TreeKind tree) const
    {
        return tree == TreeKind::variant ? variant.size() : textbook.size();
    }

    // Calls `work` with the journal of `tree`, of either class.
    template <typename Work> void visit(TreeKind tree, Work&& work)
    {
        if (tree == TreeKind::variant) {
            work(variant);
        } else {
            work(textbook);
        }
    }
    // Calls `work` with each journal, the variant's first.
    template <typename Work> void each(Work&& work)
    {
        work(variant);
        work(textbook);
    }

    // One key into one tree, or out of it, writing the line for an absent
    // key to `out`.
    void insert(TreeKind tree, std::int32_t key);
    Removal remove(TreeKind tree, std::int32_t key, std::ostream& out);
    // The function one tree tells of its steps, or none.
    void set_observer(TreeKind tree, std::function<void(const Step&)> observer);
};

} // namespace rbshell

#endif
