// The line reader without libedit: the terminal's own line discipline edits
// the line (erase, kill, word erase) and hands it over when Enter is
// pressed; this takes the lines it hands over.

#include <array>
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

// What was typed before Ctrl-Z waits in the terminal, which shows it again
// on Ctrl-R.
void redraw_line()
{
    output.add(shown_prompt);
    output.flush();
}

class TypedLines {
public:
    // The next line, without its newline; false at the end of the input. A
    // line ended by Ctrl-D rather than Enter still counts. A line longer than
    // the session takes is handed over as soon as it passes the limit, for
    // the session to refuse, and the rest of it is dropped unread.
    bool next(std::string& line)
    {
        for (;;) {
            const std::size_t end = ahead.find('\n');
            if (end != std::string::npos) {
                line.assign(ahead, 0, end);
                ahead.erase(0, end + 1);
                return true;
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
                ahead.clear();
                skipping = false;
                return true;
            }
            if (got <= 0) {
                ended = true;
            } else {
                take(std::string_view(block.data(), static_cast<std::size_t>(got)));
            }
        }
    }

private:
    // What was read without a newline, as a line; false if it is empty.
    bool hand_over(std::string& line)
    {
        line.swap(ahead);
        ahead.clear();
        return !line.empty();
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

void start_line_reader() {}

bool read_line(std::string& line, const char* prompt)
{
    shown_prompt = prompt;
    output.add(prompt);
    output.flush();
    return typed_lines.next(line);
}

} // namespace rbterm
