// The shell at a terminal: a prompt for each line, Ctrl-C and Ctrl-D.

#ifndef RED_BLACK_SHELL_TERMINAL_TERMINAL_H
#define RED_BLACK_SHELL_TERMINAL_TERMINAL_H

#include "session/session.h"

namespace rbterm {

// The line that opens a session at the terminal, saying how to go on.
void greet();

// Runs the lines typed at the terminal on standard input to Ctrl-D at an
// empty line or `quit`. Ctrl-C drops the line being typed; at an empty
// line it stops the quiz, or gives up the try, that waits for a line; while
// a command runs it stops the command, or cuts its output short. Returns
// the exit status. The session goes on as it is: a quiz or a try it waits
// for is answered at its prompt.
int run_terminal(rbshell::Session& session);

} // namespace rbterm

#endif
