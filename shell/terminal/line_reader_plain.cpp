// The line reader without libedit: the terminal's own line discipline edits
// the line (erase, kill, word erase) and hands it over when Enter is
// pressed; this takes the lines it hands over.

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/shell_limits.h"
#include "terminal/keys.h"
#include "terminal/line_reader.h"
#include "terminal/output.h"

namespace rbterm {

const char* const LINE_EDITING_HELP =
    "At a terminal lines are read as typed: this build has no libedit, so no\n"
    "arrow keys, history or Tab completion.\n";

const char* const UNECHOED_INTERRUPT = "";

namespace {

// The prompt of the line being read.
const char* shown_prompt = "";

// The terminal as it was before the first line was read.
termios original{};

void put_terminal_back() { tcsetattr(STDIN_FILENO, TCSADRAIN, &original); }

// While a line is read, a Ctrl-C leaves what was typed of it in the
// terminal (NOFLSH), for drop_held_line() to tell whether there was any;
// while a command runs, it drops the keys typed ahead, as terminals do.
void keep_line_on_interrupt(bool keep)
{
    termios mode{};
    if (tcgetattr(STDIN_FILENO, &mode) == 0) {
        mode.c_lflag = keep ? mode.c_lflag | NOFLSH : mode.c_lflag & ~tcflag_t{NOFLSH};
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
}

// Drops what the terminal holds of a line not handed over yet; whether it
// held anything. A terminal gathering lines counts none of a line before
// its end: it is told to stop gathering for as long as it takes to count.
bool drop_held_line()
{
    termios gathering{};
    if (tcgetattr(STDIN_FILENO, &gathering) != 0) {
        return false;
    }
    termios counting = gathering;
    counting.c_lflag &= ~tcflag_t{ICANON};
    counting.c_cc[VMIN] = 0;
    counting.c_cc[VTIME] = 0;
    int held = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &counting) == 0) {
        ioctl(STDIN_FILENO, FIONREAD, &held);
    }
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &gathering);
    return held > 0;
}

// What was typed before Ctrl-Z waits in the terminal, which shows it again
// on Ctrl-R. The shell that ran fg may have set the terminal as it likes.
void redraw_line()
{
    keep_line_on_interrupt(true);
    output.add(shown_prompt);
    output.flush();
}

class TypedLines {
public:
    // The next line, without its newline. A line ended by Ctrl-D rather
    // than Enter still counts. A line longer than the session takes is
    // handed over as soon as it passes the limit, for the session to
    // refuse, and the rest of it is dropped unread.
    Typed next(std::string& line)
    {
        for (;;) {
            const std::size_t end = ahead.find('\n');
            if (end != std::string::npos) {
                line.assign(ahead, 0, end);
                ahead.erase(0, end + 1);
                return Typed::line;
            }
            if (ahead.size() > rbshell::MAX_LINE_BYTES) {
                skipping = true;
                return hand_over(line);
            }
            if (ended) {
                return hand_over(line);
            }
            const ssize_t got = read_typed(block.data(), block.size(), redraw_line);
            if (got < 0 && interrupted != 0) {
                const bool held = drop_held_line() || !ahead.empty() || skipping;
                ahead.clear();
                skipping = false;
                return held ? Typed::dropped : Typed::interrupted;
            }
            if (got <= 0) {
                ended = true;
            } else {
                take(std::string_view(block.data(), static_cast<std::size_t>(got)));
            }
        }
    }

private:
    // What was read without a newline, as a line; the end of the input if
    // it is empty.
    Typed hand_over(std::string& line)
    {
        line.swap(ahead);
        ahead.clear();
        return line.empty() ? Typed::ended : Typed::line;
    }

    void take(std::string_view typed)
    {
        if (skipping) {
            const std::size_t end = typed.find('\n');
            if (end == std::string_view::npos) {
                return;
            }
            typed.remove_prefix(end + 1);
            skipping = false;
        }
        ahead.append(typed);
    }

    std::array<char, 4096> block{};
    std::string ahead; // read past the lines handed over so far
    bool skipping = false;
    bool ended = false;
};

TypedLines typed_lines;

} // namespace

void start_line_reader()
{
    if (tcgetattr(STDIN_FILENO, &original) == 0) {
        std::atexit(put_terminal_back);
    }
}

Typed read_line(std::string& line, const char* prompt)
{
    shown_prompt = prompt;
    keep_line_on_interrupt(true);
    output.add(prompt);
    output.flush();
    const Typed typed = typed_lines.next(line);
    keep_line_on_interrupt(false);
    return typed;
}

} // namespace rbterm
