#include "terminal/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commands/words.h"
#include "terminal/errors.h"
#include "terminal/output.h"
#include "terminal/record.h"

namespace rbterm {

namespace {

// Input is read in blocks smaller than output's, which stay in the
// processor's cache beside the tree's nodes instead of pushing them out.
constexpr std::size_t READ_BYTES = 64u << 10;
// A UTF-8 byte-order mark, which some editors put at the start of a file.
constexpr std::string_view BYTE_ORDER_MARK = "\xef\xbb\xbf";
// A line is kept while it is read up to the limit and one byte more: the
// CR of a CRLF line end, which is not the line's and is not counted.
constexpr std::size_t KEPT_BYTES = rbshell::MAX_LINE_BYTES + 1;

// Runs the lines of a script or pipe as they come in blocks. A line ends
// with LF or CRLF. A line longer than the session accepts is reported and
// skipped without being kept.
class LineRunner {
public:
    LineRunner(rbshell::Session& session, const char* name) : session(session), name(name) {}

    // Returns false once `quit` has been read.
    bool feed(std::string_view block)
    {
        while (!block.empty()) {
            const std::size_t end = block.find('\n');
            const std::string_view piece = block.substr(0, end);
            if (too_long || line.size() + piece.size() > KEPT_BYTES) {
                too_long = true;
                line.clear();
            } else {
                line.append(piece);
            }
            if (end == std::string_view::npos) {
                return true;
            }
            if (!finish_line()) {
                return false;
            }
            block.remove_prefix(end + 1);
        }
        return true;
    }

    // The last line may lack its newline. Returns false if it was `quit`.
    bool finish() { return (!too_long && line.empty()) || finish_line(); }

    // A quiz or a try still waiting for a line, when none will come.
    void break_off()
    {
        session.abandon(result, rbshell::Abandon::input_ended);
        output.add(result.output);
        keep_record(session, result);
    }

    bool had_error() const { return errors; }

private:
    bool finish_line()
    {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        bool go_on = true;
        if (too_long || line.size() > rbshell::MAX_LINE_BYTES) {
            ++number;
            report("line " + std::to_string(number) + ": longer than " +
                   rbshell::in_mebibytes(rbshell::MAX_LINE_BYTES) + "; skipped");
        } else {
            go_on = run(line);
        }
        too_long = false;
        line.clear();
        return go_on;
    }

    bool run(std::string_view text)
    {
        if (number == 0 && text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
            text.remove_prefix(BYTE_ORDER_MARK.size());
        }
        session.run(text, result, rbshell::RunOptions{++number});
        if (!result.output.empty()) {
            output.add(result.output);
        }
        keep_record(session, result);
        for (const std::string& message : result.errors) {
            report(message);
        }
        return !result.quit;
    }

    void report(const std::string& message)
    {
        errors = true;
        report_error(name, message);
    }

    rbshell::Session& session;
    const char* name;
    rbshell::Result result;
    std::string line;
    std::size_t number = 0;
    bool too_long = false;
    bool errors = false;
};

} // namespace

// A directory opens, but reading it fails: that is told at once, before
// anything else is said, as the read would tell it.
int open_script(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int reason = errno;
        report_error(PROGRAM,
                     "cannot open " + rbshell::quoted(path) + ": " + std::strerror(reason));
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        report_error(PROGRAM,
                     "cannot read " + rbshell::quoted(path) + ": " + std::strerror(EISDIR));
        close(fd);
        return -1;
    }
    return fd;
}

Ran run_stream(rbshell::Session& session, int fd, const char* name, AtEnd at_end)
{
    LineRunner runner(session, name);
    std::vector<char> block(READ_BYTES);
    Ran ran;
    for (;;) {
        const ssize_t got = read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int reason = errno;
            const std::string what = name == nullptr ? "standard input" : rbshell::quoted(name);
            report_error(PROGRAM, "cannot read " + what + ": " + std::strerror(reason));
            ran.status = USAGE_ERROR;
            return ran;
        }
        if (got == 0) {
            ran.quit = !runner.finish();
            break;
        }
        if (!runner.feed(std::string_view(block.data(), static_cast<std::size_t>(got)))) {
            ran.quit = true;
            break;
        }
    }
    if (!ran.quit && at_end == AtEnd::break_off) {
        runner.break_off();
    }
    output.flush();
    ran.status = runner.had_error() ? SCRIPT_ERROR : 0;
    return ran;
}

} // namespace rbterm
