// The shell's own lines fitted to the screen's width, as the session writes
// them into a line's output: the step trace, where the trees first differ,
// check's report, notices and help. Pictures and what the tree library
// writes are never wrapped, and the records a line returns keep their text
// whole.

#ifndef RED_BLACK_SHELL_FIT_TO_WIDTH_H
#define RED_BLACK_SHELL_FIT_TO_WIDTH_H

#include <cstddef>
#include <string>
#include <string_view>

namespace rbshell {

// Columns a continued line is indented past the indentation of the line it
// continues: two levels of the trace, so that it stands deeper than a line
// that belongs below it (a step's flags, the next level of steps), which
// stands one level deeper.
constexpr std::size_t CONTINUED_INDENT = 4;

// `text`, lines ended with newlines, with each line longer than `width`
// columns broken at spaces, never inside a word, into lines of at most
// `width` columns; the lines after the first indented CONTINUED_INDENT
// columns past the first's indentation. A word wider than the room left
// stands alone on a line of its own. A column is a character (UTF-8).
std::string fit_to_width(std::string_view text, std::size_t width);

} // namespace rbshell

#endif
