// What the terminal program is asked for: its options and arguments, the
// environment's COLUMNS and NO_COLOR, and the terminal's width.

#ifndef RED_BLACK_SHELL_TERMINAL_OPTIONS_H
#define RED_BLACK_SHELL_TERMINAL_OPTIONS_H

#include <cstddef>

#include "worksheet/worksheet.h"

namespace rbterm {

// --worksheet SEED and its companions: a worksheet and its key to write,
// in place of running commands.
struct WorksheetArguments {
    bool asked = false;     // --worksheet SEED
    bool companion = false; // one of its companions was given
    rbshell::WorksheetOptions sheet;
    const char* output = nullptr; // --output PREFIX
    bool latex = false;           // --format latex (else html)
    bool force = false;           // --force: existing files are written over
};

struct Arguments {
    bool quiet = false;
    bool record = true; // the record of exercises is read and kept in its file
    enum class Color { automatic, always, never } color = Color::automatic;
    const char* script = nullptr; // none: standard input; "-" is standard input too
    // -i FILE: FILE runs first, then standard input goes on from where it
    // left off, a question or a try it left waiting included.
    const char* first = nullptr;
    WorksheetArguments worksheet;
};

// Reads the command line into `arguments`. Returns -1 when the run should
// go on, or the status to leave with: after --help or --version, which it
// answers, or after a bad option, which it reports.
int parse_arguments(int argc, char** argv, Arguments& arguments);

// Whether red keys are painted red: as asked, or for `auto` at a terminal
// unless NO_COLOR is set (to anything but nothing).
bool color_wanted(Arguments::Color color);

// The columns the output may take in a script or a pipe (two pictures side
// by side, the shell's own lines): COLUMNS, when it holds a whole number
// above 0, else DEFAULT_WIDTH.
std::size_t script_width();

// The same at a terminal: its width as it is now, which a window may change
// at any time; where standard output is no terminal, the script's.
std::size_t terminal_width();

} // namespace rbterm

#endif
