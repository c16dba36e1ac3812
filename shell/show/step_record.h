// A step of either tree kept after the tree has moved on: its kind and the
// nodes it names, by key and colour, with the key whose steps these are.

#ifndef RED_BLACK_SHELL_STEP_RECORD_H
#define RED_BLACK_SHELL_STEP_RECORD_H

#include <cstddef>
#include <cstdint>

#include "Step.h"
#include "show/trace.h"

namespace rbshell {

// A node a step names, as it is just after the step (a case step is told
// once its colours are changed, before it rotates).
struct NamedNode {
    bool present = false;
    std::int32_t key = 0;
    bool red = false;
};

struct StepRecord {
    Step::Kind kind = Step::Kind::linked;
    bool inserting = false;    // the step belongs to an insertion (else a removal)
    std::int32_t key = 0;      // the key being inserted or removed
    std::size_t key_index = 0; // which key of the command, counting from 0
    NamedNode node, parent, uncle, grandparent, sibling; // as Step names them
    bool is_right = false;                               // as in Step
    std::size_t number = 0, last = 0, count = 0;         // pass numbers, as in Step
};

// The step as the tree told it, for the key `traced`; read while the tree
// is as the step left it.
StepRecord record_step(const Step& step, const TracedKey& traced);

// A removal's step that takes the node holding the key out of either tree,
// before any fix-up.
bool takes_out(Step::Kind kind);
// The first step of a key's insertion or removal: the node linked in or
// taken out, or the key found absent.
bool opens(Step::Kind kind);

} // namespace rbshell

#endif
