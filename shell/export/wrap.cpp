/*
 * Lines fill greedily: a word joins the current line if it fits, else starts the next.
 */
#include "export/wrap.h"

namespace rbshell {

std::vector<std::string> wrapped(std::string_view text, std::size_t width)
{
    std::vector<std::string> lines;
    std::string line;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
        // The 1 is the joining blank: at width 5, "ab" and "cd" still share a line.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += line.empty() ? "" : " ";
        line += word;
    }
    // Empty or all-blank text yields no lines.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace rbshell
