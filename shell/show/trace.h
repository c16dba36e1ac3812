// The step trace: each step the tree reports, as a line of text and as a
// record a step player can show.

#ifndef RED_BLACK_SHELL_TRACE_H
#define RED_BLACK_SHELL_TRACE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Red-Black.h"
#include "show/shape.h"
#include "core/which_tree.h"

namespace rbshell {

// The key whose steps are being traced: which operation, and its place
// among the keys of the command, counting from 0.
struct TracedKey {
    bool inserting = false;
    std::int32_t key = 0;
    std::size_t index = 0;
};

// A node a step names: its key, and its position in the step's `tree` when
// that was recorded (-1 otherwise, or when `present` is false).
struct NodeRef {
    bool present = false;
    std::int32_t key = 0;
    std::int32_t position = -1;
};

// One step of an insertion or a removal, as either tree reported it, or the
// heading that opens one tree's steps for one key ("insert 4"): a heading
// has depth 0, kind `pass`, numbers 0, no nodes and no tree, and is not a
// step of the tree. A step player shows the tree before the first step from
// the session's shape(), taken before the line runs.
struct TraceStep {
    TreeKind which = TreeKind::variant; // the tree that took the step
    Step::Kind kind = Step::Kind::pass;
    bool inserting = false;    // the step belongs to an insertion (else a removal)
    std::int32_t key = 0;      // the key being inserted or removed
    std::size_t key_index = 0; // which key of the command, counting from 0
    NodeRef node, parent, uncle, grandparent, sibling; // as Step names them
    std::size_t number = 0, last = 0, count = 0;       // pass numbers, as in Step
    std::string text; // the trace line, as `steps on` shows it, without its
                      // indentation and newline
    int depth = 0;    // its indentation: 0 for a key's heading, 1 for a
                      // pass or a removal case, 2 for what a pass does
    // The red-black rules that held before the step and break after it,
    // each as its witness ("now 6(R) is above 5(R)"; see rule_watch.h).
    std::vector<std::string> broken;
    bool has_tree = false;
    TreeShape tree; // the whole tree just after the step, when recorded
};

// The heading that opens the steps of one key: "insert 4" or "remove 4",
// or with `named`, headed with the tree's name: "textbook: insert 4".
TraceStep heading(const TracedKey& traced, TreeKind tree = TreeKind::variant, bool named = false);

// One step as the tree `tree`, whose root is `root`, reported it, in that
// tree's words; with `with_tree`, the whole tree as it now stands is kept
// with it and the nodes the step names get positions.
TraceStep traced_step(const Step& step, TreeKind tree, const Node* root, const TracedKey& traced,
                      bool with_tree);

// The text of a step, without indentation.
std::string step_text(const Step& step);

// A trace entry as `steps on` shows it: indented two spaces a level, ended
// with a newline, and each rule it broke on a line of its own below it.
std::string trace_line(const TraceStep& step);

} // namespace rbshell

#endif
