// The terminal program asked for a worksheet: it writes the sheet and its
// key, says where, and leaves.

#ifndef RED_BLACK_SHELL_TERMINAL_WORKSHEET_RUN_H
#define RED_BLACK_SHELL_TERMINAL_WORKSHEET_RUN_H

#include "terminal/options.h"

namespace rbterm {

// Returns the exit status: 0 once both files are written, else
// SCRIPT_ERROR, the reason told.
int run_worksheet(const WorksheetArguments& worksheet);

} // namespace rbterm

#endif
