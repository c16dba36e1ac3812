// The textbook tree's steps as trace lines, in the words the variant's trace
// uses (trace.h) wherever the two trees take the same step, and in the
// textbook's own terms for its removal: which child or successor takes the
// removed node's place, where the extra black sits, and which of the four
// cases of the removal's fix-up each round takes, with the colours that
// decide it.

#ifndef RED_BLACK_SHELL_TEXTBOOK_TRACE_H
#define RED_BLACK_SHELL_TEXTBOOK_TRACE_H

#include <string>

#include "Step.h"
#include "core/step_record.h"

namespace rbshell {

// The text of a step the textbook tree reported, without indentation. The
// cases name the colours the round found, which the record keeps.
std::string textbook_step_text(const StepRecord& step);
// The same, for a step as the textbook tree tells it, read while the tree
// is as the step left it.
std::string textbook_step_text(const Step& step);

// Its indentation level: 1 for a change of links (a node linked in or
// taken out) and for the extra black that a removal then owes, 2 for what
// a fix-up does (its cases, rotations, and the end of its work).
int textbook_step_depth(Step::Kind kind);

// A trace line as `steps on` shows one: indented two spaces a level, ended
// with a newline.
std::string textbook_trace_line(const Step& step);

} // namespace rbshell

#endif
