// Captions broken into lines for the drawings.

#ifndef RED_BLACK_SHELL_EXPORT_WRAP_H
#define RED_BLACK_SHELL_EXPORT_WRAP_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rbshell {

// `text` in lines of at most `width` characters, broken at blanks; a word
// longer than that stands on a line of its own.
std::vector<std::string> wrapped(std::string_view text, std::size_t width);

} // namespace rbshell

#endif
