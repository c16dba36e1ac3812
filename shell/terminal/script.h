// Running a script, or the lines of a pipe: read in large blocks, line by
// line, each line's errors reported with its number.

#ifndef RED_BLACK_SHELL_TERMINAL_SCRIPT_H
#define RED_BLACK_SHELL_TERMINAL_SCRIPT_H

#include "session/session.h"

namespace rbterm {

// What the end of the lines leaves of a quiz or a try still waiting for one.
enum class AtEnd {
    break_off,     // broken off, as the input has ended
    leave_waiting, // left waiting, for the lines that follow (-i FILE)
};

// What running the lines came to.
struct Ran {
    // The exit status: 0, SCRIPT_ERROR if a line had an error, or
    // USAGE_ERROR if the lines could not be read.
    int status = 0;
    bool quit = false; // they ended with quit
};

// Opens the script at `path` to be read, or reports why it cannot be and
// returns -1.
int open_script(const char* path);

// Runs the lines read from `fd` to their end or to `quit`: the script
// `name`, which heads its errors, or standard input when `name` is null.
Ran run_stream(rbshell::Session& session, int fd, const char* name, AtEnd at_end);

} // namespace rbterm

#endif
