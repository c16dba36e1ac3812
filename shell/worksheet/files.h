// A worksheet and its key written to two files, PREFIX.html and
// PREFIX-answers.html (or .tex), each whole or not at all.

#ifndef RED_BLACK_SHELL_WORKSHEET_FILES_H
#define RED_BLACK_SHELL_WORKSHEET_FILES_H

#include <string>
#include <vector>

#include "worksheet/worksheet.h"

namespace rbshell {

struct SheetFiles {
    std::string sheet;   // the sheet's text
    std::string answers; // the key's
};

// The two files' texts, as HTML or LaTeX.
SheetFiles sheet_files(const Worksheet& sheet, bool latex);

// The names of the two files for `prefix`.
std::vector<std::string> sheet_names(const std::string& prefix, bool latex);

// Writes both files, existing ones only with `force`. Neither is written
// if either name is taken (without force); if the key cannot be written,
// the sheet written just before is taken away again, unless it replaced
// a file. Returns "" once both are in place, else why not, in one line.
std::string write_sheet_files(const SheetFiles& files, const std::string& prefix, bool latex,
                              bool force);

} // namespace rbshell

#endif
