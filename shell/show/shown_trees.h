// What the commands show of the two trees (trees.h): the pictures, the
// check reports and the node reports of the trees a `tree` line chose.
// With both, each is headed with its tree's name, and the pictures stand
// side by side where they fit (side_by_side.h).

#ifndef RED_BLACK_SHELL_SHOWN_TREES_H
#define RED_BLACK_SHELL_SHOWN_TREES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "Survey.h"
#include "core/which_tree.h"

namespace rbshell {

// The trees `shown` shows, the variant first. The session runs each key
// through this list, so it is defined here, where the compiler sees it.
struct ShownList {
    std::array<TreeKind, 2> trees{};
    std::size_t count = 0;

    const TreeKind* begin() const { return trees.data(); }
    const TreeKind* end() const { return trees.data() + count; }
};
inline ShownList shown_trees(Shown shown)
{
    ShownList list;
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        if (shows(shown, tree)) {
            list.trees.at(list.count++) = tree;
        }
    }
    return list;
}

// A picture with the keys and tags of red nodes painted red (ANSI codes).
// Every picture line ends in " KEY(R)" or " KEY(B)".
std::string colored(std::string_view picture);

// How the pictures are drawn.
struct Drawing {
    bool color = false;     // red nodes in red
    std::size_t width = 80; // the columns two pictures side by side may take
};

// The pictures of the trees shown, as print draws them: one tree's
// picture is the library's own bytes (painted, with colour); both are laid
// out by side_by_side. The trees must not be empty.
void write_pictures(std::ostream& out, const TreeRoots& trees, Shown shown, const Drawing& drawing);

// The most keys a tree can hold and still be drawn by print (at the least
// depth, every key one digit long), and the tallest path it draws.
std::size_t most_drawable_keys();
std::size_t tallest_drawable_path();

// Why print draws nothing of a tree whose picture `found` says is over
// MAX_PICTURE_BYTES; `whose` names the picture ("the picture").
std::string picture_refusal(std::string_view whose, const Survey& found);

// The report of `check` for the trees shown, each headed "variant:" or
// "textbook:" when both are.
std::string check_text(const TreeRoots& trees, Shown shown);

// The node report of the node a removal of `key` would reach, in each tree
// shown (headed as check's are), or a line saying that no node holds it.
void write_reports(std::ostream& out, const TreeRoots& trees, Shown shown, std::int32_t key);

} // namespace rbshell

#endif
