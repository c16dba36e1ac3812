// The TikZ format: a complete LaTeX document of the standalone class that
// needs TikZ and nothing else, and compiles with pdflatex. Each picture is
// a page of its own: the trees side by side in one picture, or one picture
// for each step. A picture carries its own styles, so that it can be
// pasted, from \begin{tikzpicture} to \end{tikzpicture}, into a document
// of one's own that loads tikz; comments mark where each starts and ends.

#ifndef RED_BLACK_SHELL_EXPORT_TIKZ_H
#define RED_BLACK_SHELL_EXPORT_TIKZ_H

#include <string>
#include <string_view>

#include "export/document.h"

namespace rbshell {

std::string tikz_file(const Document& document);

// One tree's tikzpicture, with its styles, no caption (for the worksheets).
std::string tikz_picture(const Figure& figure, bool nil);

// `text` with LaTeX's special characters written so that they print.
std::string latex_escaped(std::string_view text);

} // namespace rbshell

#endif
