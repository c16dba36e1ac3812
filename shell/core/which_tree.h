// The two trees a session holds, and which of them its commands run on
// and show: the variant (this library's RB, the tree the demonstration
// shows) and the textbook tree (Textbook).

#ifndef RED_BLACK_SHELL_WHICH_TREE_H
#define RED_BLACK_SHELL_WHICH_TREE_H

#include <cstddef>
#include <string_view>

class Node;
class RB;
class Textbook;

namespace rbshell {

enum class TreeKind { variant, textbook };

// The kind of a tree class: RB is the variant, Textbook the textbook tree.
template <typename Tree> constexpr TreeKind kind_of();
template <> constexpr TreeKind kind_of<RB>() { return TreeKind::variant; }
template <> constexpr TreeKind kind_of<Textbook>() { return TreeKind::textbook; }

// Where a tree's own things stand in arrays of two: the variant's first.
constexpr std::size_t index_of(TreeKind tree) { return tree == TreeKind::variant ? 0 : 1; }

// The roots of the two trees, as a command shows them.
struct TreeRoots {
    const Node* variant = nullptr;
    const Node* textbook = nullptr;

    const Node* of(TreeKind tree) const { return tree == TreeKind::variant ? variant : textbook; }
};

// What `tree variant|textbook|both` chooses.
enum class Shown { variant, textbook, both };

// Whether `shown` shows the tree `tree`.
constexpr bool shows(Shown shown, TreeKind tree)
{
    return shown == Shown::both || (shown == Shown::variant) == (tree == TreeKind::variant);
}

// The choice of one tree alone.
constexpr Shown alone(TreeKind tree)
{
    return tree == TreeKind::variant ? Shown::variant : Shown::textbook;
}

// The name of a tree as captions and the `tree` command give it:
// "variant", "textbook".
constexpr std::string_view tree_name(TreeKind tree)
{
    return tree == TreeKind::variant ? "variant" : "textbook";
}

// The word `tree` takes for a choice: "variant", "textbook", "both".
constexpr std::string_view shown_name(Shown shown)
{
    if (shown == Shown::both) {
        return "both";
    }
    return tree_name(shown == Shown::variant ? TreeKind::variant : TreeKind::textbook);
}

} // namespace rbshell

#endif
