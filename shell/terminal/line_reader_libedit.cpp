// The line reader with libedit: editing, history (kept in memory only) and
// Tab completion of the commands.

#include <readline.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "commands/table.h"
#include "terminal/keys.h"
#include "terminal/line_reader.h"

namespace rbterm {

const char* const LINE_EDITING_HELP =
    "At a terminal libedit edits the line: arrow keys, history, Ctrl-R, Tab.\n";

const char* const UNECHOED_INTERRUPT = "^C";

namespace {

// A Ctrl-C comes to the editor as the key Ctrl-C, bound to end the line,
// so that whether anything had been typed is read where the line is.
constexpr int INTERRUPT_KEY = 3;

// The line being read: whether its Ctrl-C key was handed to the editor,
// and whether the line then held anything.
bool interrupt_keyed = false;
bool interrupted_with_text = false;

void redraw_line() { rl_forced_update_display(); }

// The line editor's source of keys. A Ctrl-C is handed over as its key,
// once; after it, and at the end of the input, the editor is told the input
// ended, which makes it return.
int read_key(FILE* /*stream*/)
{
    char key = 0;
    if (read_typed(&key, 1, redraw_line) == 1) {
        return static_cast<unsigned char>(key);
    }
    if (interrupted != 0 && !interrupt_keyed) {
        interrupt_keyed = true;
        return INTERRUPT_KEY;
    }
    return EOF;
}

// The Ctrl-C key: ends the line, noting whether it held anything. Where
// the terminal sends no signal for Ctrl-C, the key typed interrupts alike.
int end_interrupted_line(int /*count*/, int /*key*/)
{
    interrupted = 1;
    interrupted_with_text = rl_end > 0;
    rl_done = 1;
    return 0;
}

// The names of the commands that start with `text`, one a call, starting
// again when `state` is 0; each is handed over in memory of its own, which
// the editor frees.
char* next_command_name(const char* text, int state)
{
    static std::size_t next = 0;
    if (state == 0) {
        next = 0;
    }
    const std::string_view prefix = text;
    while (next < rbshell::COMMANDS.size()) {
        const std::string_view name = rbshell::COMMANDS.at(next++).name;
        if (name.substr(0, prefix.size()) == prefix) {
            return strndup(name.data(), name.size());
        }
    }
    return nullptr;
}

// Tab completes the first word of a line, the command; the words after it
// are keys and options, which it leaves as they are (no file names).
char** complete(const char* text, int start, int /*end*/)
{
    rl_attempted_completion_over = 1;
    const std::string_view before(rl_line_buffer, static_cast<std::size_t>(start));
    if (before.find_first_not_of(" \t") != std::string_view::npos) {
        return nullptr;
    }
    return rl_completion_matches(text, next_command_name);
}

// The terminal as it was before the editor first read a line.
termios original{};

void put_terminal_back() { tcsetattr(STDIN_FILENO, TCSADRAIN, &original); }

} // namespace

void start_line_reader()
{
    rl_getc_function = read_key;
    rl_attempted_completion_function = complete;
    if (tcgetattr(STDIN_FILENO, &original) == 0) {
        std::atexit(put_terminal_back);
    }
    rl_initialize();
    // Between lines, while a command runs, the editor leaves the terminal
    // as it found it, which would echo the keys typed ahead (and the editor
    // show them again as it reads them) and gather them into lines (where a
    // Ctrl-D becomes a NUL byte). Told that the terminal as it found it
    // neither echoes nor gathers, it leaves keys typed ahead as they were
    // typed, unseen, and shows them once as it reads them.
    rl_parse_and_bind("setty -x -icanon -echo");
    rl_add_defun("rb-interrupt", end_interrupted_line, INTERRUPT_KEY);
}

Typed read_line(std::string& line, const char* prompt)
{
    interrupt_keyed = false;
    interrupted_with_text = false;
    char* typed = readline(prompt);
    const bool got = typed != nullptr;
    line = got ? typed : "";
    std::free(typed);
    if (interrupted != 0) {
        return interrupted_with_text ? Typed::dropped : Typed::interrupted;
    }
    if (got && line.find_first_not_of(" \t") != std::string::npos) {
        add_history(line.c_str());
    }
    return got ? Typed::line : Typed::ended;
}

} // namespace rbterm
