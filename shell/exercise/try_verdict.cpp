/*
 * Reads a try's verdict from the result; no attempt gives false.
 */
#include "exercise/try_verdict.h"

namespace rbshell {

bool try_was_right(const Result& result) { return result.attempt && result.attempt->right; }

} // namespace rbshell
