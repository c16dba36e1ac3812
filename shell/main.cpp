// red-black-shell: reads commands from a script, from a pipe, or typed at a
// terminal (with line editing where libedit was found at build time), and
// runs them on one tree. The parts are in terminal/.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "commands/words.h"
#include "session/session.h"
#include "terminal/errors.h"
#include "terminal/options.h"
#include "terminal/record.h"
#include "terminal/script.h"
#include "terminal/terminal.h"
#include "terminal/worksheet_run.h"

int main(int argc, char** argv)
{
    using namespace rbterm;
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
    options.captions = !typed && !arguments.quiet;
    options.echoed = typed;
    options.width = script_width();
    rbshell::Session session(options);
    open_record(session, arguments.record);

    if (from_file) {
        const int fd = open(arguments.script, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int reason = errno;
            report_error(PROGRAM, "cannot open " + rbshell::quoted(arguments.script) + ": " +
                                      std::strerror(reason));
            return USAGE_ERROR;
        }
        const int status = run_stream(session, fd, arguments.script);
        close(fd);
        return status;
    }
    if (typed) {
        return run_terminal(session);
    }
    return run_stream(session, STDIN_FILENO, nullptr);
}
