// The record of exercises as the terminal program keeps it: read from its
// file at the start, and written back after each line that changed it
// (Result::exercise.recorded), unless --no-record. What it has to say of
// the file goes out as the program's own errors.

#ifndef RED_BLACK_SHELL_TERMINAL_RECORD_H
#define RED_BLACK_SHELL_TERMINAL_RECORD_H

#include "session/session.h"

namespace rbterm {

// Reads the record into the session, when `wanted`.
void open_record(rbshell::Session& session, bool wanted);
// After a line, or a quiz or try broken off: the record kept, if it changed.
void keep_record(rbshell::Session& session, const rbshell::Result& result);

} // namespace rbterm

#endif
