// Whether a try that a line ended was right, read from the try's own
// record of its verdict (Result::attempt), and nowhere else.

#ifndef RED_BLACK_SHELL_EXERCISE_TRY_VERDICT_H
#define RED_BLACK_SHELL_EXERCISE_TRY_VERDICT_H

#include "session/result.h"

namespace rbshell {

// The line's try was done, and the learner's tree was the algorithm's.
bool try_was_right(const Result& result);

} // namespace rbshell

#endif
