// The two trees a session holds side by side: the variant and the textbook
// tree. They are given the same keys in the same order, so they hold the
// same keys, seldom in the same shape.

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
#include "core/tree_copy.h"
#include "core/which_tree.h"
#include "session/journal.h"

namespace rbshell {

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
