// What `export` writes and says: a document (document.h) in one of the
// formats, each written by its own writer from the one layout, the words
// that tell what was written or why nothing was, and `help export`.

#ifndef RED_BLACK_SHELL_EXPORT_EXPORT_H
#define RED_BLACK_SHELL_EXPORT_EXPORT_H

#include <cstddef>
#include <string>

#include "commands/command.h"
#include "export/document.h"
#include "export/kept_steps.h"

namespace rbshell {

// The file's text for `document` in `format`; `width` is the columns two
// text pictures side by side may take.
std::string file_text(const Document& document, ExportFormat format, std::size_t width);

// Why `export ... steps` has nothing to draw, as the steps kept (with the
// line of the last change) say; "" when there are steps.
std::string steps_problem(const KeptSteps& kept);

// What export says once the file is written: "export: wrote the variant
// to "tree.svg" (svg, 1,234 bytes)".
std::string written_line(const Document& document, ExportFormat format, const std::string& file,
                         std::size_t bytes);

// The text of `help export`.
std::string export_help();

} // namespace rbshell

#endif
