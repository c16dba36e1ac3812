// How the terminal program tells of what went wrong: one function writes
// every error it reports, in one form, and the exit statuses it leaves with.

#ifndef RED_BLACK_SHELL_TERMINAL_ERRORS_H
#define RED_BLACK_SHELL_TERMINAL_ERRORS_H

#include <string_view>

namespace rbterm {

// The program's name, which heads the errors that are its own.
constexpr const char* PROGRAM = "red-black-shell";

// A script or a pipe had a line with an error; or output failed.
constexpr int SCRIPT_ERROR = 1;
// A bad option, or a script that cannot be opened or read.
constexpr int USAGE_ERROR = 2;

// Writes one error, a line on standard error: "SOURCE: MESSAGE", or the
// message alone when there is no source. The source is the program's name
// for its own errors, a script's name for its lines' errors, and null for
// the lines of a pipe or a terminal. What standard output holds still to
// be written goes out first, so that the two come in the order they were
// made.
void report_error(const char* source, std::string_view message);

} // namespace rbterm

#endif
