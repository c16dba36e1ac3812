/*
 * Writes byte counts and large numbers as text for messages.
 */
#include "core/shell_limits.h"

namespace rbshell {

std::string in_mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20U) + " MiB"; }

std::string with_thousands(std::size_t number)
{
    std::string digits = std::to_string(number);
    // From the right: 1000000 becomes 1000,000, then 1,000,000; 100 gets no comma.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

} // namespace rbshell
