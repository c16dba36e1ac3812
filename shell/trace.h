// The step trace: each step the tree reports, as a line of text and as a
// record a step player can show.

#ifndef RED_BLACK_SHELL_TRACE_H
#define RED_BLACK_SHELL_TRACE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "Red-Black.h"
#include "shape.h"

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

// One step of an insertion or a removal, as the tree reported it, or the
// heading that opens the steps of one key ("insert 4"): a heading has depth
// 0, kind `pass`, numbers 0, no nodes and no tree, and is not a step of the
// tree. A step player shows the tree before the first step from the
// session's shape(), taken before the line runs.
struct TraceStep {
    Step::Kind kind = Step::Kind::pass;
    bool inserting = false;                   // the step belongs to an insertion (else a removal)
    std::int32_t key = 0;                     // the key being inserted or removed
    std::size_t key_index = 0;                // which key of the command, counting from 0
    NodeRef node, parent, uncle, grandparent; // as Step names them
    std::size_t number = 0, last = 0, count = 0; // pass numbers, as in Step
    std::string text; // the trace line, as `steps on` shows it, without its
                      // indentation and newline
    int depth = 0;    // its indentation: 0 for a key's heading, 1 for a
                      // pass or a removal case, 2 for what a pass does
    bool has_tree = false;
    TreeShape tree; // the whole tree just after the step, when recorded
};

// The heading that opens the steps of one key: "insert 4" or "remove 4".
TraceStep heading(const TracedKey& traced);

// One step as the tree reported it; with `with_tree`, the whole tree as it
// now stands is kept with it and the nodes the step names get positions.
TraceStep traced_step(const Step& step, const RB& tree, const TracedKey& traced, bool with_tree);

// The text of a step, without indentation.
std::string step_text(const Step& step);

// A trace entry as `steps on` shows it: indented two spaces a level, ended
// with a newline.
std::string trace_line(const TraceStep& step);

} // namespace rbshell

#endif
