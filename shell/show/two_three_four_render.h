// The 2-3-4 tree in words: the plain form, a line per level; the drawing
// with links between the levels; the notes on what keeps a tree that
// breaks the rules from being a 2-3-4 tree, named as `check` names the
// rules; and what a step is in 2-3-4 terms (two_three_four_steps.h).

#ifndef RED_BLACK_SHELL_TWO_THREE_FOUR_RENDER_H
#define RED_BLACK_SHELL_TWO_THREE_FOUR_RENDER_H

#include <cstddef>
#include <string>
#include <vector>

#include "core/shape.h"
#include "core/which_tree.h"
#include "show/two_three_four.h"
#include "show/two_three_four_layout.h"
#include "show/two_three_four_steps.h"

namespace rbshell {

// The plain form: a line per level from the root, each node's label
// (box_label), the nodes of a level left to right, two spaces apart;
// nothing else on those lines. Each line ends with a newline; an empty
// tree has none.
std::string plain_234(const TreeShape& tree, const Grouping& grouping);

// The drawing: the labels of each level at their places (layout_234), and
// between two levels a line of links from each node to the ones below it.
// No blanks end a line; each line ends with a newline.
std::string drawing_234(const FourLayout& layout);

// What the plain form's marks mean; when the leaves stand on different
// levels because the black counts differ; and, `told`, each rule that
// fails, in check's words. Lines without their newlines; none for a 2-3-4
// tree.
std::vector<std::string> notes_234(const TreeShape& tree, const Grouping& grouping, bool told);

// How a 2-3-4 tree is written out.
struct Written {
    // Say what keeps a tree that breaks the rules from being a 2-3-4 tree:
    // a line before it saying it stands for none, and the rules that fail
    // after it. The trace leaves them out, as the fix-ups' passing breaks
    // are no news there.
    bool told = true;
    // The columns the drawing may take; 0: the plain form alone.
    std::size_t width = 0;
    std::size_t indent = 0; // blanks before every line
};

// The plain form, then the drawing where it fits, then the notes.
std::string text_234(const TreeShape& tree, const Grouping& grouping, const Written& how);

// The 2-3-4 trees of the trees `shown` shows, each headed with its tree's
// name when both are ("variant, as a 2-3-4 tree:"), or, with `captioned`,
// one alone too ("as a 2-3-4 tree:"). The trees must not be empty.
std::string trees_234(const TreeRoots& trees, Shown shown, std::size_t width, bool captioned);

// One of those: the 2-3-4 tree of `shape`, the tree `tree`, under its
// heading, as trees_234 writes it when `shown` is shown.
std::string tree_234(TreeKind tree, const TreeShape& shape, Shown shown, std::size_t width,
                     bool captioned);

// The step in 2-3-4 terms, as the trace gives it: "2-3-4: the 4-node
// [10 20 30] splits: ...". Empty for a step that changes nothing; for a
// half move, that the next step makes the move with it.
std::string meaning_text(const Meaning& meaning);

} // namespace rbshell

#endif
