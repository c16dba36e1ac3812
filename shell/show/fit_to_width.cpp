#include "show/fit_to_width.h"

#include <algorithm>

namespace rbshell {

namespace {

// The characters of UTF-8 text: its bytes but those that continue one.
std::size_t columns(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0U) == 0x80U ? 0 : 1;
    }
    return count;
}

// One line, without its newline, broken into lines each ended with a
// newline. The spaces between two words are kept where the line goes on,
// and dropped where it breaks.
void wrap_line(std::string_view line, std::size_t width, std::string& into)
{
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || columns(line) <= width) {
        into.append(line).push_back('\n');
        return;
    }
    const std::string continued(indent + CONTINUED_INDENT, ' ');
    into.append(line.substr(0, indent));
    std::size_t used = indent; // columns on the line being written
    bool empty = true;         // no word on it yet
    std::size_t gap = indent;  // where the spaces before the next word begin
    while (gap < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', gap);
        if (start == std::string_view::npos) {
            break; // spaces at the end of the line
        }
        const std::size_t end = std::min(line.find(' ', start), line.size());
        const std::string_view word = line.substr(start, end - start);
        const std::size_t spaces = empty ? 0 : start - gap;
        if (!empty && used + spaces + columns(word) > width) {
            into.append("\n").append(continued);
            used = continued.size();
        } else {
            into.append(line.substr(gap, spaces));
            used += spaces;
        }
        into.append(word);
        used += columns(word);
        empty = false;
        gap = end;
    }
    into.push_back('\n');
}

} // namespace

std::string fit_to_width(std::string_view text, std::size_t width)
{
    std::string lines;
    lines.reserve(text.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        wrap_line(text.substr(0, end), width, lines);
        if (end == std::string_view::npos) {
            lines.pop_back(); // the text's last line had no newline
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace rbshell
