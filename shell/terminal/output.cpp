/*
 * Gathers output in one string and sends it to standard output in bulk: add() waits for a full
 * block, while write() and flush() send what is pending at once. A flush leaves nothing pending,
 * whether all was written or a Ctrl-C dropped the rest.
 */
#include "terminal/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "terminal/errors.h"

namespace rbterm {

namespace {

// Output is written in blocks of up to a megabyte.
constexpr std::size_t BLOCK_BYTES = 1u << 20;

} // namespace

Output output;

void Output::add(std::string_view text)
{
    pending.append(text);
    if (pending.size() >= BLOCK_BYTES) {
        flush();
    }
}

bool Output::write(std::string_view text)
{
    pending.append(text);
    return flush();
}

bool Output::flush()
{
    std::size_t done = 0;
    while (done < pending.size()) {
        if (cut != nullptr && *cut != 0) {
            pending.clear();
            return false;
        }
        const ssize_t wrote = ::write(STDOUT_FILENO, pending.data() + done, pending.size() - done);
        if (wrote < 0 && errno == EINTR) {
            // Back to the loop's head, where the flag is looked at again: after a Ctrl-C the rest
            // is dropped, after another signal writing resumes at `done`.
            continue;
        }
        if (wrote <= 0) {
            const int reason = wrote < 0 ? errno : EIO;
            pending.clear(); // nothing more to write before the error
            report_error(PROGRAM,
                         std::string("cannot write standard output: ") + std::strerror(reason));
            std::exit(SCRIPT_ERROR);
        }
        done += static_cast<std::size_t>(wrote);
    }
    pending.clear();
    return true;
}

} // namespace rbterm
