// A worksheet written out: the sheet and its answer key, as two HTML pages
// that need nothing else (the trees inline SVG, no script) or as two LaTeX
// documents with TikZ pictures. They print on A4 and on Letter, and no
// exercise is split across pages. Nothing in them depends on the day or
// the place they were made: the same worksheet, the same bytes.

#ifndef RED_BLACK_SHELL_WORKSHEET_SHEETS_H
#define RED_BLACK_SHELL_WORKSHEET_SHEETS_H

#include <string>

#include "worksheet/worksheet.h"

namespace rbshell {

// Each exercise is a section carrying data-kind and data-script; in the
// key, each answer tree is an element carrying data-tree, its nodes as
// export's SVG has them, and the steps an ordered list.
std::string sheet_html(const Worksheet& sheet);
std::string answers_html(const Worksheet& sheet);

// Each exercise in a minipage, which LaTeX never breaks, with the script
// that replays it in a comment above it.
std::string sheet_latex(const Worksheet& sheet);
std::string answers_latex(const Worksheet& sheet);

} // namespace rbshell

#endif
