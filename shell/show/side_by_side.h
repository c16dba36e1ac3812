// Two pictures of trees, the variant's and the textbook's, laid out for a
// terminal of a given width: side by side when both fit, else one above the
// other; each under its caption ("variant", "textbook").

#ifndef RED_BLACK_SHELL_SIDE_BY_SIDE_H
#define RED_BLACK_SHELL_SIDE_BY_SIDE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace rbshell {

// The columns `text` takes on a terminal: one for each character of UTF-8
// (an em dash takes one, in three bytes), none for a colour code (ESC [
// ... letter).
std::size_t columns_of(std::string_view text);

// The columns between the two pictures laid side by side.
constexpr std::size_t COLUMN_GAP = 4;

// The two pictures (lines each ended with a newline, as print_sideways
// writes them; a last line without one counts too) under their captions.
// Side by side when the widest line of the left one (or its caption), the
// gap and the widest line of the right one fit in `width` columns: the left
// one's lines padded with blanks to the same column, no blanks after the
// last text on a line. Otherwise the variant's captioned picture, an empty
// line, and the textbook's. Every line ends with a newline.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the variant's, then the textbook's.
std::string side_by_side(std::string_view variant, std::string_view textbook, std::size_t width);

} // namespace rbshell

#endif
