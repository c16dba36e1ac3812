// red-black-shell: reads commands from a script, from a pipe, or typed at a
// terminal (with line editing where libedit was found at build time), and
// runs them on one tree; with -i FILE, FILE first, then standard input goes
// on from where it left off. The parts are in terminal/.

#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "session/session.h"
#include "terminal/errors.h"
#include "terminal/options.h"
#include "terminal/record.h"
#include "terminal/script.h"
#include "terminal/terminal.h"
#include "terminal/worksheet_run.h"

namespace {

using namespace rbterm;

// Runs the script at `path` to its end, leaving what waits there as `at_end`
// says.
Ran run_script(rbshell::Session& session, const char* path, AtEnd at_end)
{
    const int fd = open_script(path);
    if (fd < 0) {
        return {USAGE_ERROR, false};
    }
    const Ran ran = run_stream(session, fd, path, at_end);
    close(fd);
    return ran;
}

// Standard input, from where the session stands: typed at the terminal, or
// a pipe's lines, numbered from 1.
int run_input(rbshell::Session& session, bool typed)
{
    if (typed) {
        session.lines_echoed(true);
        return run_terminal(session);
    }
    return run_stream(session, STDIN_FILENO, nullptr, AtEnd::break_off).status;
}

// -i FILE: FILE, whose end leaves what waits for standard input, then
// standard input. FILE is opened before anything is said, so that one that
// cannot be read is told at once, and the greeting stands above what FILE
// shows.
int run_first_then_input(rbshell::Session& session, const char* path, bool typed)
{
    const int fd = open_script(path);
    if (fd < 0) {
        return USAGE_ERROR;
    }
    if (typed) {
        greet();
    }
    const Ran first = run_stream(session, fd, path, AtEnd::leave_waiting);
    close(fd);
    if (first.status == USAGE_ERROR || first.quit) {
        return first.status;
    }
    return std::max(first.status, run_input(session, typed));
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (const int status = parse_arguments(argc, argv, arguments); status >= 0) {
        return status;
    }
    if (arguments.worksheet.asked) {
        return run_worksheet(arguments.worksheet);
    }
    const bool from_file = arguments.script != nullptr && std::string_view(arguments.script) != "-";
    const bool typed = !from_file && isatty(STDIN_FILENO) != 0;
    rbshell::Options options;
    options.quiet = arguments.quiet;
    options.color = color_wanted(arguments.color);
    // Only the lines of a script or a pipe are numbered, and so headed.
    options.captions = !arguments.quiet;
    options.echoed = typed && arguments.first == nullptr;
    options.width = typed ? terminal_width() : script_width();
    rbshell::Session session(options);
    open_record(session, arguments.record);

    if (from_file) {
        return run_script(session, arguments.script, AtEnd::break_off).status;
    }
    if (arguments.first != nullptr) {
        return run_first_then_input(session, arguments.first, typed);
    }
    if (typed) {
        greet();
    }
    return run_input(session, typed);
}
