#include "exercise/try_verdict.h"

namespace rbshell {

bool try_was_right(std::string_view output)
{
    constexpr std::string_view RIGHT = "right: the same shape and colours as ";
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = output.find('\n', start);
        if (output.substr(start, RIGHT.size()) == RIGHT) {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

} // namespace rbshell
