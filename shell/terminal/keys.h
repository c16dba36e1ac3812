// The keys typed at a terminal and the signals they send: Ctrl-C, and the
// shell going on after Ctrl-Z and fg. Both line readers wait for keys here.

#ifndef RED_BLACK_SHELL_TERMINAL_KEYS_H
#define RED_BLACK_SHELL_TERMINAL_KEYS_H

#include <sys/types.h>

#include <csignal>
#include <cstddef>

namespace rbterm {

// Set by Ctrl-C at the terminal: it abandons the line being typed, stops
// the command running, or cuts its output short. Whoever answers it sets
// it back to 0.
extern volatile std::sig_atomic_t interrupted;

// Has Ctrl-C set `interrupted`, and the shell going on after Ctrl-Z and fg
// tell waiting readers.
void catch_terminal_signals();

// While a line is read at the prompt, SIGINT and SIGCONT stay blocked, and
// are let through only while waiting for input, so that neither a Ctrl-C
// nor the shell going on after Ctrl-Z and fg is lost between checking for
// it and waiting: each ends the wait.
void hold_signals();
void release_signals();

// Waits for typed input and reads what there is, up to `size` bytes, with
// signals held. When the shell goes on after Ctrl-Z and fg, calls `redraw`
// and waits again. Returns the count read, 0 at the end of the
// input, or -1 after an error or once a Ctrl-C has ended the wait
// (`interrupted` is then set).
ssize_t read_typed(char* into, std::size_t size, void (*redraw)());

} // namespace rbterm

#endif
