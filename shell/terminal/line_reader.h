// Reading the line typed at the prompt. Each build has one reader: with
// libedit the line is edited (arrow keys, history, Tab completion); without
// it the terminal's own line discipline edits it and hands it over.

#ifndef RED_BLACK_SHELL_TERMINAL_LINE_READER_H
#define RED_BLACK_SHELL_TERMINAL_LINE_READER_H

#include <string>

namespace rbterm {

// What --help says of the reader built in.
extern const char* const LINE_EDITING_HELP;

// What shows a Ctrl-C typed while a command runs, where the terminal does
// not echo it: with libedit "^C", as the keys typed then wait unseen;
// without it nothing, as the terminal echoes what is typed.
extern const char* const UNECHOED_INTERRUPT;

// Once, before the first line is read.
void start_line_reader();

// How the reading of a line ended.
enum class Typed {
    line,        // with a line, in `line`
    dropped,     // with Ctrl-C, which dropped what had been typed of the line
    interrupted, // with Ctrl-C at an empty line
    ended,       // at the end of the input: Ctrl-D at an empty line
};

// Shows `prompt` and reads one line into `line`, without its newline, with
// signals held (keys.h). After a Ctrl-C, `interrupted` is left set.
Typed read_line(std::string& line, const char* prompt);

} // namespace rbterm

#endif
