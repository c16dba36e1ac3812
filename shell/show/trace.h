// The words of the step trace: each step a tree reported (core/step_record.h),
// as a line of text in the variant's words, or the textbook tree's
// (textbook_trace.h), and the lines `steps on` shows.

#ifndef RED_BLACK_SHELL_TRACE_H
#define RED_BLACK_SHELL_TRACE_H

#include <string>

#include "Step.h"
#include "core/step_record.h"
#include "core/which_tree.h"

namespace rbshell {

// Gives the record its words and indentation, in its tree's words.
void put_in_words(StepRecord& step);

// The heading that opens the steps of one key, in words: "insert 4" or
// "remove 4", or with `named`, headed with the tree's name: "textbook:
// insert 4".
StepRecord heading(const TracedKey& traced, TreeKind tree = TreeKind::variant, bool named = false);

// The variant's words for a step, without indentation.
std::string step_text(const StepRecord& step);
// The same, for a step as the variant tells it, read while the tree is as
// the step left it.
std::string step_text(const Step& step);

// A trace entry as `steps on` shows it: indented two spaces a level, ended
// with a newline, and each rule it broke on a line of its own below it.
std::string trace_line(const StepRecord& step);

} // namespace rbshell

#endif
