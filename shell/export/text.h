// The text format: the sideways picture print draws, byte for byte.

#ifndef RED_BLACK_SHELL_EXPORT_TEXT_H
#define RED_BLACK_SHELL_EXPORT_TEXT_H

#include <cstddef>
#include <string>

#include "core/shape.h"
#include "export/document.h"

namespace rbshell {

// The picture of a tree as print_sideways draws it; "" for an empty tree.
std::string picture_of(const TreeShape& tree);

// The trees as print draws them (two side by side within `width` columns,
// or one above the other), then, if the document asks, their 2-3-4 trees
// as print 234 writes them; or each step's trace line, indented as the
// trace has it, under its key's heading, with the tree's picture after it
// and an empty line. The empty leaves are never drawn.
std::string text_file(const Document& document, std::size_t width);

} // namespace rbshell

#endif
