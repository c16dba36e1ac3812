// red-black-shell: reads commands from a script, from a pipe, or typed at a
// terminal (with line editing where libedit was found at build time), and
// runs them on one tree.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if RB_HAVE_LIBEDIT
#include <readline.h>
#endif

#include "commands/table.h"
#include "commands/words.h"
#include "session/session.h"
#include "terminal/record_file.h"

namespace {

constexpr const char* PROGRAM = "red-black-shell";
// Output is written in blocks of up to a megabyte. Input is read in
// smaller blocks, which stay in the processor's cache beside the tree's
// nodes instead of pushing them out.
constexpr std::size_t BLOCK_BYTES = 1u << 20;
constexpr std::size_t READ_BYTES = 64u << 10;
constexpr const char* PROMPT = "rb> ";
// While a quiz asks, and while a try goes on, the prompt says that the line
// is an answer or a move, not a command.
constexpr const char* ANSWER_PROMPT = "answer> ";
constexpr const char* TRY_PROMPT = "try> ";
constexpr const char* CONFIRM_PROMPT = "y or n> ";
constexpr int SCRIPT_ERROR = 1;
constexpr int USAGE_ERROR = 2;
constexpr std::string_view COLOR_OPTION = "--color=";
// A UTF-8 byte-order mark, which some editors put at the start of a file.
constexpr std::string_view BYTE_ORDER_MARK = "\xef\xbb\xbf";

const char* const USAGE =
    "usage: red-black-shell [-q | --quiet] [--color=auto|always|never] [--no-record]\n"
    "                       [SCRIPT]\n"
    "Runs commands on a red-black tree of integer keys, one command a line, from\n"
    "SCRIPT, or else from standard input (with a prompt at a terminal). Type\n"
    "help at the prompt for the commands.\n"
    "  -q, --quiet          do not draw the tree after every change\n"
    "  --color=WHEN         red keys in red: auto (at a terminal, unless NO_COLOR\n"
    "                       is set), always or never; --color alone is always\n"
    "  --no-record          leave the record of exercises alone: read none, write\n"
    "                       none (it is in $XDG_STATE_HOME/red-black-shell, else\n"
    "                       in ~/.local/state/red-black-shell)\n"
    "  --help, --version    this text, or the version\n"
    "With tree both, two pictures stand side by side when they fit the terminal's\n"
    "width; away from a terminal, the width COLUMNS gives, else 80. To learn by\n"
    "doing: predict on asks before each step what comes next, and try insert K or\n"
    "try remove K hands you the tree to repair (help predict, help try); in a\n"
    "script the answers and moves are the lines that follow.\n"
    "Exit status: 0, or 1 if a line had an error or output failed, 2 for a bad\n"
    "option or a script that cannot be read. Like other filters it ends at once,\n"
    "by SIGPIPE, when what reads its output goes away (as in | head).\n";

#if RB_HAVE_LIBEDIT
const char* const TYPING =
    "At a terminal libedit edits the line: arrow keys, history, Ctrl-R, Tab.\n";
#else
const char* const TYPING =
    "At a terminal lines are read as typed: this build has no libedit, so no\n"
    "arrow keys, history or Tab completion.\n";
#endif

struct Arguments {
    bool quiet = false;
    bool record = true; // the record of exercises is read and kept in its file
    enum class Color { automatic, always, never } color = Color::automatic;
    const char* script = nullptr;
};

// Standard output, written in large blocks; a failed write ends the run.
class Output {
public:
    // From now on, once *flag is non-zero (a Ctrl-C), what is still to be
    // written is dropped.
    void cut_by(const volatile std::sig_atomic_t* flag) { cut = flag; }

    void add(std::string_view text)
    {
        pending.append(text);
        if (pending.size() >= BLOCK_BYTES) {
            flush();
        }
    }

    // Writes `text` at once, with what is pending; false if a Ctrl-C cut it
    // short.
    bool write(std::string_view text)
    {
        pending.append(text);
        return flush();
    }

    // False if a Ctrl-C cut it short. A write blocked on a slow terminal
    // is broken off by the signal.
    bool flush()
    {
        std::size_t done = 0;
        while (done < pending.size()) {
            if (cut != nullptr && *cut != 0) {
                pending.clear();
                return false;
            }
            const ssize_t wrote =
                ::write(STDOUT_FILENO, pending.data() + done, pending.size() - done);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                const int reason = wrote < 0 ? errno : EIO;
                std::fprintf(stderr, "%s: cannot write standard output: %s\n", PROGRAM,
                             std::strerror(reason));
                std::exit(1);
            }
            done += static_cast<std::size_t>(wrote);
        }
        pending.clear();
        return true;
    }

private:
    std::string pending;
    const volatile std::sig_atomic_t* cut = nullptr;
};

Output output;

// What the shell says of the record of exercises, each a line of its own.
void tell(const std::vector<std::string>& said)
{
    output.flush();
    for (const std::string& line : said) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, line.c_str());
    }
}

// The record of exercises in its file, or null with --no-record or when
// no folder can hold it.
RecordFile* record_file = nullptr;
bool record_wanted = false;

// After a line, or a quiz or try broken off, that changed the record.
void keep_record(rbshell::Session& session, const rbshell::Result& result)
{
    if (!result.exercise.recorded) {
        return;
    }
    if (record_file != nullptr) {
        std::vector<std::string> said;
        record_file->keep(session.progress(), said);
        tell(said);
        return;
    }
    session.progress().kept();
    if (record_wanted) {
        record_wanted = false;
        tell({"neither XDG_STATE_HOME nor HOME names a folder for the record of exercises: it is "
              "kept for this run only"});
    }
}

int usage_error(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", PROGRAM, message.c_str(), PROGRAM);
    return USAGE_ERROR;
}

// Returns -1 when the run should go on, or the exit status to leave with.
int parse_arguments(int argc, char** argv, Arguments& arguments)
{
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (!options_done && (word == "-q" || word == "--quiet")) {
            arguments.quiet = true;
        } else if (!options_done && word == "--no-record") {
            arguments.record = false;
        } else if (!options_done && (word == "--color" || word == "--color=always")) {
            arguments.color = Arguments::Color::always;
        } else if (!options_done && word == "--color=never") {
            arguments.color = Arguments::Color::never;
        } else if (!options_done && word == "--color=auto") {
            arguments.color = Arguments::Color::automatic;
        } else if (!options_done && word.substr(0, COLOR_OPTION.size()) == COLOR_OPTION) {
            return usage_error("invalid argument " +
                               rbshell::quoted(word.substr(COLOR_OPTION.size())) +
                               " for --color; valid arguments are auto, always and never");
        } else if (!options_done && word == "--help") {
            output.add(USAGE);
            output.add(TYPING);
            output.flush();
            return 0;
        } else if (!options_done && word == "--version") {
            output.add("red-black-shell 1.0\n");
            output.flush();
            return 0;
        } else if (!options_done && word == "--") {
            options_done = true;
        } else if (!options_done && word.size() > 1 && word.front() == '-') {
            return usage_error("unknown option " + rbshell::quoted(word));
        } else if (arguments.script == nullptr) {
            arguments.script = argv[i];
        } else {
            return usage_error("one script at most, found a second: " + rbshell::quoted(word));
        }
    }
    return -1;
}

// The columns two pictures side by side may take in a script or a pipe:
// COLUMNS, when it holds a whole number above 0, else 80.
std::size_t script_width()
{
    constexpr std::size_t DEFAULT_WIDTH = 80;
    const char* columns = std::getenv("COLUMNS");
    if (columns == nullptr) {
        return DEFAULT_WIDTH;
    }
    const std::string_view text = columns;
    std::size_t width = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), width);
    const bool whole = problem == std::errc() && end == text.data() + text.size();
    return whole && width > 0 ? width : DEFAULT_WIDTH;
}

// A terminal's width as it is now, which a window may change at any time;
// where it cannot be had, the script's.
std::size_t terminal_width()
{
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return script_width();
}

bool color_wanted(Arguments::Color color)
{
    if (color != Arguments::Color::automatic) {
        return color == Arguments::Color::always;
    }
    const char* no_color = std::getenv("NO_COLOR");
    return (no_color == nullptr || *no_color == '\0') && isatty(STDOUT_FILENO) != 0;
}

// Runs the lines of a script or pipe, read in large blocks. A line longer
// than the session accepts is reported and skipped without being kept.
class LineRunner {
public:
    LineRunner(rbshell::Session& session, std::string prefix)
        : session(session), prefix(std::move(prefix))
    {
    }

    // Returns false once `quit` has been read.
    bool feed(std::string_view block)
    {
        while (!block.empty()) {
            const std::size_t end = block.find('\n');
            const std::string_view piece = block.substr(0, end);
            if (too_long || line.size() + piece.size() > rbshell::MAX_LINE_BYTES) {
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

    // The last line may lack its newline. A quiz or a try still waiting
    // for a line is broken off.
    void finish()
    {
        if (too_long || !line.empty()) {
            if (!finish_line()) {
                return;
            }
        }
        session.abandon(result, rbshell::Abandon::input_ended);
        output.add(result.output);
        keep_record(session, result);
    }

    bool had_error() const { return errors; }

private:
    bool finish_line()
    {
        bool go_on = true;
        if (too_long) {
            ++number;
            report("line " + std::to_string(number) + ": longer than 16 MiB; skipped");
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
        output.flush();
        std::fprintf(stderr, "%s%s\n", prefix.c_str(), message.c_str());
    }

    rbshell::Session& session;
    std::string prefix;
    rbshell::Result result;
    std::string line;
    std::size_t number = 0;
    bool too_long = false;
    bool errors = false;
};

// Runs the lines read from `fd`, the script `name` (null for standard
// input), its errors headed with `prefix`.
int run_stream(rbshell::Session& session, int fd, const char* name, const std::string& prefix)
{
    LineRunner runner(session, prefix);
    std::vector<char> block(READ_BYTES);
    for (;;) {
        const ssize_t got = read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int reason = errno;
            output.flush();
            std::fprintf(stderr, "%s: cannot read %s: %s\n", PROGRAM,
                         name == nullptr ? "standard input" : rbshell::quoted(name).c_str(),
                         std::strerror(reason));
            return USAGE_ERROR;
        }
        if (got == 0) {
            runner.finish();
            break;
        }
        if (!runner.feed(std::string_view(block.data(), static_cast<std::size_t>(got)))) {
            break; // quit
        }
    }
    output.flush();
    return runner.had_error() ? SCRIPT_ERROR : 0;
}

// Set by Ctrl-C at the terminal: it abandons the line being typed, stops
// the command running, or cuts its output short.
volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int /*signal*/) { interrupted = 1; }

// Set when the shell goes on after Ctrl-Z and fg: the prompt is drawn again.
volatile std::sig_atomic_t continued = 0;

void on_continue(int /*signal*/) { continued = 1; }

// Draws the prompt and the line typed so far again (each build has its own).
void redraw_line();

// The prompt of the line being read.
const char* prompt = PROMPT;

// SIGINT stays blocked while a line is read at the prompt and is let
// through only while waiting for input, so a Ctrl-C is never lost between
// checking for it and waiting: it ends the wait, and the line is abandoned.
sigset_t waiting_mask;

// A Ctrl-C flushes what was typed so far, so input that was there when the
// wait ended may be gone by the time it is read: the read must not wait.
// The terminal is set not to block for that one read only, as it is shared
// with the shell that started this program.
ssize_t read_now(char* into, std::size_t size)
{
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags < 0 || fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) < 0) {
        return -1;
    }
    const ssize_t got = read(STDIN_FILENO, into, size);
    const int reason = errno;
    fcntl(STDIN_FILENO, F_SETFL, flags);
    errno = reason;
    return got;
}

// Waits for typed input and reads what there is, up to `size` bytes.
// Returns the count read, 0 at the end of the input, or -1 after an error
// or once a Ctrl-C has ended the wait (`interrupted` is then set).
ssize_t read_typed(char* into, std::size_t size)
{
    for (;;) {
        if (interrupted != 0) {
            return -1;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (ppoll(&input, 1, nullptr, &waiting_mask) < 0) {
            if (errno != EINTR) {
                return -1;
            }
            if (continued != 0) {
                continued = 0;
                redraw_line();
            }
            continue;
        }
        const ssize_t got = read_now(into, size);
        if (got >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return got;
        }
    }
}

#if RB_HAVE_LIBEDIT

// The line editor's source of keys; once the input ends or a Ctrl-C comes,
// the editor is told the input ended, which makes it return the line.
int read_key(FILE* /*stream*/)
{
    char key = 0;
    return read_typed(&key, 1) == 1 ? static_cast<unsigned char>(key) : EOF;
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

void start_line_reader()
{
    rl_getc_function = read_key;
    rl_attempted_completion_function = complete;
}

void redraw_line() { rl_forced_update_display(); }

// Reads one line with libedit: editing, history (kept in memory only) and
// Tab completion. False at the end of the input.
bool read_line(std::string& line)
{
    char* typed = readline(prompt);
    const bool got = typed != nullptr;
    line = got ? typed : "";
    std::free(typed);
    if (got && interrupted == 0 && line.find_first_not_of(" \t") != std::string::npos) {
        add_history(line.c_str());
    }
    return got;
}

#else

// Without libedit the terminal's own line discipline edits the line
// (erase, kill, word erase) and hands it over when Enter is pressed; this
// takes the lines it hands over.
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
            const ssize_t got = read_typed(block.data(), block.size());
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

void start_line_reader() {}

// What was typed before Ctrl-Z waits in the terminal, which shows it again
// on Ctrl-R.
void redraw_line()
{
    output.add(prompt);
    output.flush();
}

// Reads one line as the terminal hands it over. False at the end of the input.
bool read_line(std::string& line)
{
    output.add(prompt);
    output.flush();
    return typed_lines.next(line);
}

#endif

const char* prompt_for(rbshell::Awaiting awaiting)
{
    switch (awaiting) {
    case rbshell::Awaiting::answer:
        return ANSWER_PROMPT;
    case rbshell::Awaiting::move:
        return TRY_PROMPT;
    case rbshell::Awaiting::confirm:
        return CONFIRM_PROMPT;
    case rbshell::Awaiting::command:
        break;
    }
    return PROMPT;
}

enum class Typed { line, abandoned, ended };

// Reads one line at the prompt. A line abandoned with Ctrl-C comes back
// empty, and the next prompt starts a line of its own.
Typed prompt_line(std::string& line, const char* shown)
{
    prompt = shown;
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigprocmask(SIG_BLOCK, &blocked, &waiting_mask);
    sigdelset(&waiting_mask, SIGINT);
    interrupted = 0;
    const bool more = read_line(line);
    const bool abandoned = interrupted != 0;
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    if (abandoned) {
        interrupted = 0; // answered: the line is given up
        line.clear();
        output.add("\n");
        output.flush();
        return Typed::abandoned;
    }
    return more ? Typed::line : Typed::ended;
}

// Writes what a command printed. A stopped command has answered its Ctrl-C
// with its one line; a Ctrl-C during the writing, or during a command that
// ran to its end, cuts the rest of the output, saying so.
void show(const rbshell::Result& result)
{
    if (result.stopped) {
        interrupted = 0;
        output.add("\n"); // after the ^C the terminal shows
    }
    output.cut_by(&interrupted);
    const bool whole = output.write(result.output);
    output.cut_by(nullptr);
    if (!whole) {
        interrupted = 0;
        output.add("\ninterrupted: the rest of the output is left out\n");
        output.flush();
    }
}

// What the shell shows for a quiz or a try broken off: Ctrl-C stops a quiz
// and gives a try up; so does the end of the input, before the shell leaves.
void break_off(rbshell::Session& session, rbshell::Result& result, rbshell::Abandon why)
{
    session.abandon(result, why);
    show(result);
    keep_record(session, result);
}

// At a terminal: a prompt, and with libedit line editing, history and Tab
// completion. Ctrl-C abandons the line being typed (or the quiz or try
// waiting for it), Ctrl-D at an empty line leaves.
int run_terminal(rbshell::Session& session)
{
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    action.sa_handler = on_continue;
    sigaction(SIGCONT, &action, nullptr);
    start_line_reader();

    output.add("red-black-shell: type help for the commands, Ctrl-D to leave\n");
    output.flush();
    rbshell::Result result;
    rbshell::RunOptions how;
    how.stop = &interrupted;
    std::string line;
    for (;;) {
        const rbshell::Awaiting awaiting = session.awaiting();
        const Typed typed = prompt_line(line, prompt_for(awaiting));
        if (typed == Typed::ended) {
            break;
        }
        if (typed == Typed::abandoned) {
            if (awaiting != rbshell::Awaiting::command) {
                break_off(session, result, rbshell::Abandon::interrupted);
            }
            continue;
        }
        how.width = terminal_width();
        session.run(line, result, how);
        show(result);
        keep_record(session, result);
        for (const std::string& message : result.errors) {
            std::fprintf(stderr, "%s\n", message.c_str());
        }
        if (result.quit) {
            return 0;
        }
    }
    output.add("\n");
    output.flush();
    break_off(session, result, rbshell::Abandon::input_ended);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (const int status = parse_arguments(argc, argv, arguments); status >= 0) {
        return status;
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
    const std::string place = arguments.record ? RecordFile::default_place() : std::string();
    record_wanted = arguments.record;
    std::optional<RecordFile> kept;
    if (!place.empty()) {
        kept.emplace(place);
        record_file = &*kept;
        std::vector<std::string> said;
        record_file->load(session.progress(), said);
        tell(said);
    }

    if (from_file) {
        const int fd = open(arguments.script, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::fprintf(stderr, "%s: cannot open %s: %s\n", PROGRAM,
                         rbshell::quoted(arguments.script).c_str(), std::strerror(errno));
            return USAGE_ERROR;
        }
        const int status =
            run_stream(session, fd, arguments.script, std::string(arguments.script) + ": ");
        close(fd);
        return status;
    }
    if (typed) {
        return run_terminal(session);
    }
    return run_stream(session, STDIN_FILENO, nullptr, "");
}
