// What the HTML and the LaTeX sheets say alike: their titles and the
// words of each exercise's heading.

#ifndef RED_BLACK_SHELL_WORKSHEET_SHEETS_COMMON_H
#define RED_BLACK_SHELL_WORKSHEET_SHEETS_COMMON_H

#include <cstddef>
#include <string>

#include "worksheet/worksheet.h"

namespace rbshell {

// "Red-black trees: worksheet 42" (with ", answers" for the key).
std::string sheet_title(const Worksheet& sheet, bool answers);
// What the sheet says first: the tree, and how a node's colour is drawn.
std::string sheet_intro(const Worksheet& sheet);
// "Exercise 3: removal".
std::string exercise_heading(const Exercise& exercise, std::size_t number);

} // namespace rbshell

#endif
