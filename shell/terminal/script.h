// Running a script, or the lines of a pipe: read in large blocks, line by
// line, each line's errors reported with its number.

#ifndef RED_BLACK_SHELL_TERMINAL_SCRIPT_H
#define RED_BLACK_SHELL_TERMINAL_SCRIPT_H

#include "session/session.h"

namespace rbterm {

// Runs the lines read from `fd` to their end or to `quit`: the script
// `name`, which heads its errors, or standard input when `name` is null.
// Returns the exit status: 0, SCRIPT_ERROR if a line had an error, or
// USAGE_ERROR if the input could not be read.
int run_stream(rbshell::Session& session, int fd, const char* name);

} // namespace rbterm

#endif
