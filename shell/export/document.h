// What an exported file draws, whatever its format: the trees shown, side
// by side, or each step of the last change, one after the other, each
// drawing with its caption. Every format's writer writes a Document.

#ifndef RED_BLACK_SHELL_EXPORT_DOCUMENT_H
#define RED_BLACK_SHELL_EXPORT_DOCUMENT_H

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/shape.h"
#include "core/step_record.h"
#include "core/which_tree.h"
#include "show/two_three_four.h"

namespace rbshell {

// One drawing: a tree as it stood, and what heads it.
struct Figure {
    TreeKind tree = TreeKind::variant;
    TreeShape shape;
    // A tree: its name when both trees are drawn, else "". A step: its
    // key's heading as the trace gives it ("insert 4", or with both trees
    // "textbook: insert 4").
    std::string heading;
    std::size_t number = 0; // a step: its place among its key's steps, from 1; 0 for a tree
    std::string text;       // a step: its trace line, without indentation
    int depth = 0;          // a step: its indentation in the trace
    // A step, with the 2-3-4 tree in view: whether its 2-3-4 tree is drawn
    // (where the trace draws it: a half move is drawn with the step that
    // completes it), what it is in 2-3-4 terms ("2-3-4: ...") and where
    // the extra black sits then.
    bool four = false;
    std::string four_text;
    ExtraBlack extra;
};

struct Document {
    std::vector<Figure> figures;
    bool steps = false; // the figures are steps, in order; else the trees, side by side
    bool nil = false;   // the empty leaves are drawn
    // The 2-3-4 trees are drawn too, each below its tree, as a change
    // draws them with `view 234` or `view both`, and with `steps on` each
    // step (the steps' figures say which).
    bool four = false;
};

// Whether the figure's 2-3-4 tree is drawn below it.
bool four_drawn(const Document& document, const Figure& figure);

// A figure's caption in a drawing: the tree's name, or for a step its
// heading, its number and its line: "insert 4, step 2: rotate left at 3, ...".
std::string caption_of(const Figure& figure);

// The trees `shown`, as they stand, with their 2-3-4 trees if `four`.
Document trees_document(const TreeRoots& roots, Shown shown, bool nil, bool four);

// The steps of the trees `shown` among `steps` (recorded with their trees),
// in order, each put in its tree's words. With `before`, each tree's tree
// before them (the variant's, then the textbook's), the 2-3-4 trees are
// drawn too: each tree's steps are followed in 2-3-4 terms from it.
Document steps_document(const std::vector<StepRecord>& steps, Shown shown, bool nil,
                        const std::array<TreeShape, 2>* before = nullptr);

} // namespace rbshell

#endif
