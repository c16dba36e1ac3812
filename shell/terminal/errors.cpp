/*
 * Puts each error together as one string, so that source, message and newline reach standard error
 * in a single write.
 */
#include "terminal/errors.h"

#include <cstdio>
#include <string>

#include "terminal/output.h"

namespace rbterm {

void report_error(const char* source, std::string_view message)
{
    output.flush();
    std::string line;
    if (source != nullptr) {
        line.append(source).append(": ");
    }
    line.append(message).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace rbterm
