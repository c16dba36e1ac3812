// Whether a try that ended was right. The try tells its verdict only in
// words as yet, so they are read here, and nowhere else: once the try
// gives its verdict as a record, this reads the record instead.

#ifndef RED_BLACK_SHELL_EXERCISE_TRY_VERDICT_H
#define RED_BLACK_SHELL_EXERCISE_TRY_VERDICT_H

#include <string_view>

namespace rbshell {

// Whether `output`, what the line that ended a try showed, says that the
// learner's tree was the algorithm's.
bool try_was_right(std::string_view output);

} // namespace rbshell

#endif
