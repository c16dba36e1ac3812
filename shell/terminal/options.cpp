/*
 * Turns the command line into an Arguments record in one pass from left to right, and works out
 * colour and width from the environment and the terminal. parse_arguments() judges a word as it
 * meets it, passing those that need a value to read_worksheet_value() or take_first(), and checks
 * which options go together only after the last word, so that their order on the line does not
 * matter there. The helpers answer in two ways: with a status, where -1 means go on, or with a
 * message, where an empty one means good. File names and the prefix are kept as pointers into
 * argv, which has to outlive Arguments.
 */
#include "terminal/options.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/words.h"
#include "core/shell_limits.h"
#include "terminal/errors.h"
#include "terminal/line_reader.h"
#include "terminal/output.h"

namespace rbterm {

namespace {

// Catches a --color= whose value is none of the valid ones: parse_arguments() compares those whole
// before it tries this prefix.
constexpr std::string_view COLOR_OPTION = "--color=";

// Joined at run time because the limits and the closing lines on line editing are constants
// defined elsewhere; the text follows them when they change.
std::string usage()
{
    const std::string name = PROGRAM;
    return "usage: " + name +
           " [-q | --quiet] [--color=auto|always|never] [--no-record]\n"
           "                       [-i FILE | SCRIPT]\n"
           "       " +
           name +
           " --worksheet SEED [--count N] [--tree variant|textbook]\n"
           "           [--kinds K,...] [--format html|latex] [--force] --output PREFIX\n"
           "Runs commands on a red-black tree of integer keys, one command a line, from\n"
           "SCRIPT, or else from standard input (with a prompt at a terminal). Type\n"
           "help at the prompt for the commands.\n"
           "  -q, --quiet          do not draw the tree after every change\n"
           "  --color=WHEN         red keys in red: auto (at a terminal, unless NO_COLOR\n"
           "                       is set), always or never; --color alone is always\n"
           "  -i FILE              run FILE, then go on with standard input: at a\n"
           "                       terminal at its prompt, where a question or a try\n"
           "                       FILE left waiting is answered; from a pipe, with its\n"
           "                       lines; FILE's errors are headed with its name\n"
           "  --no-record          leave the record of exercises alone: read none, write\n"
           "                       none (it is kept in $XDG_STATE_HOME/red-black-shell,\n"
           "                       else in ~/.local/state/red-black-shell)\n"
           "  --help, --version    this text, or the version\n"
           "  --worksheet SEED     write a worksheet for a class, PREFIX.html, and its\n"
           "                       answer key, PREFIX-answers.html (with --format latex,\n"
           "                       PREFIX.tex and PREFIX-answers.tex): N exercises\n"
           "                       (default 8, at most " +
           std::to_string(rbshell::MAX_EXERCISES) +
           ") on the textbook tree, or the\n"
           "                       variant, of the kinds K (insert, remove, cases, repair;\n"
           "                       all in turn by default). The same SEED gives the same\n"
           "                       files; an existing file is kept unless --force.\n"
           "With tree both, two pictures stand side by side when they fit the terminal's\n"
           "width, and long lines of the shell's own break between words to fit it;\n"
           "away from a terminal, the width COLUMNS gives, else " +
           std::to_string(rbshell::DEFAULT_WIDTH) +
           ". To learn by doing:\n"
           "predict on asks before each step what comes next, and try insert K or try\n"
           "remove K hands you the tree to repair (help predict, help try); in a script\n"
           "the answers and moves are the lines that follow. To hand out an exercise,\n"
           "cut the lines after its question: red-black-shell -i exercise.txt asks it.\n"
           "Exit status: 0; 1 if output failed, or in a script or a pipe if a line had an\n"
           "error; 2 for a bad option or a script that cannot be read. At a terminal an\n"
           "error is told and the shell goes on: a line's error leaves the status 0.\n"
           "With -i, FILE's lines are a script's: an error among them leaves 1.\n"
           "Like other filters it ends at once, by SIGPIPE, when what reads its output\n"
           "goes away (as in | head).\n" +
           LINE_EDITING_HELP;
}

// Reports a bad option or argument; the status to leave with.
int usage_error(const std::string& message)
{
    report_error(PROGRAM, message + "; see " + PROGRAM + " --help");
    return USAGE_ERROR;
}

// Answers --help or --version; the status to leave with.
int answer(const std::string& text)
{
    output.add(text);
    // add() holds text back until a megabyte is pending, so this short text needs the flush. A
    // failed write exits inside flush() and does not come back to return 0.
    output.flush();
    return 0;
}

// -i and the FILE after it, at argv[i]: takes FILE, moving i onto it.
// Returns -1, or the status to leave with after a bad one.
int take_first(int argc, char** argv, int& i, Arguments& arguments)
{
    if (arguments.first != nullptr) {
        return usage_error("-i once at most");
    }
    // Without this check a closing -i would read argv[argc], a null pointer, into the string_view
    // below.
    if (i + 1 >= argc) {
        return usage_error("-i needs a FILE to run first");
    }
    // The next word is the FILE whatever it looks like: -i -q runs a file named -q. Since i now
    // stands on it, the caller's loop steps past it.
    const std::string_view file = argv[++i];
    if (file == "-") {
        return usage_error("-i needs a FILE to run first: standard input is read after it");
    }
    arguments.first = argv[i];
    return -1;
}

// The options whose value is the next word. read_worksheet_value() needs a branch for a name added
// here, as its last lines take whatever is left for --output.
bool takes_value(std::string_view word)
{
    return word == "--worksheet" || word == "--count" || word == "--tree" || word == "--kinds" ||
           word == "--format" || word == "--output";
}

// Compares with tree_name(), so the words accepted are the names the trees have elsewhere. On
// false the sheet keeps the tree it had.
bool read_tree_choice(std::string_view value, rbshell::WorksheetOptions& sheet)
{
    for (const rbshell::TreeKind tree : {rbshell::TreeKind::variant, rbshell::TreeKind::textbook}) {
        if (value == rbshell::tree_name(tree)) {
            sheet.tree = tree;
            return true;
        }
    }
    return false;
}

// The value of one of --worksheet's options; "" if it is good, else what
// is wrong with it.
std::string read_worksheet_value(std::string_view option, const char* value,
                                 WorksheetArguments& worksheet)
{
    const std::string_view text = value;
    const std::string found = ", found " + rbshell::quoted(text);
    std::string error;
    if (option == "--worksheet") {
        worksheet.asked = true;
        return rbshell::read_number(text, worksheet.sheet.seed) == rbshell::Number::ok
                   ? ""
                   : "--worksheet takes a seed, a whole number from 0 to 18446744073709551615" +
                         found;
    }
    // Past the branch above only the companions are left. The mark lets worksheet_problem() refuse
    // them when --worksheet is missing, wherever on the line they stood.
    worksheet.companion = true;
    if (option == "--count") {
        // The range is tested only once the number has been read, so a count that failed to read
        // is not judged by what the field holds. A 0 reads well and is then refused by the lower
        // bound.
        const bool good =
            rbshell::read_number(text, worksheet.sheet.count) == rbshell::Number::ok &&
            worksheet.sheet.count >= 1 && worksheet.sheet.count <= rbshell::MAX_EXERCISES;
        return good ? ""
                    : "--count takes a number of exercises from 1 to " +
                          std::to_string(rbshell::MAX_EXERCISES) + found;
    }
    if (option == "--tree") {
        return read_tree_choice(text, worksheet.sheet) ? ""
                                                       : "--tree takes variant or textbook" + found;
    }
    if (option == "--kinds") {
        // Here the message comes from read_kinds() and is passed on as it is, without the ending
        // in `found`.
        return rbshell::read_kinds(text, worksheet.sheet.kinds, error) ? "" : error;
    }
    if (option == "--format") {
        // Assigned on both outcomes, so that a later --format html undoes an earlier --format
        // latex.
        worksheet.latex = text == "latex";
        return text == "latex" || text == "html" ? "" : "--format takes html or latex" + found;
    }
    worksheet.output = value;
    return text.empty() ? "--output takes a prefix for the files' names, found nothing" : "";
}

// Whether the options asked for belong together.
std::string worksheet_problem(const Arguments& arguments)
{
    const WorksheetArguments& worksheet = arguments.worksheet;
    // Without --worksheet this branch decides alone, and an ordinary run leaves here with no
    // problem. --force is tested by itself because it takes no value and so does not set
    // `companion`.
    if (!worksheet.asked) {
        return worksheet.companion || worksheet.force
                   ? "--count, --tree, --kinds, --format, --output and --force go with --worksheet"
                   : "";
    }
    if (worksheet.output == nullptr) {
        return "--worksheet needs --output PREFIX, the start of the files' names";
    }
    if (arguments.script != nullptr) {
        return "--worksheet writes files and runs no script, found " +
               rbshell::quoted(arguments.script);
    }
    return "";
}

} // namespace

// The order of the branches matters: the known options come before the catch-all for words
// starting with a dash, and what is left is the script. A repeated option replaces its earlier
// value, while a second -i or a second script is an error.
int parse_arguments(int argc, char** argv, Arguments& arguments)
{
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (!options_done && takes_value(word)) {
            if (i + 1 == argc) {
                return usage_error(std::string(word) + " needs a value after it");
            }
            // The value is taken unseen, even if it looks like an option: --output --force makes
            // --force the prefix and does not set the force flag.
            const std::string problem = read_worksheet_value(word, argv[++i], arguments.worksheet);
            if (!problem.empty()) {
                return usage_error(problem);
            }
        } else if (!options_done && word == "--force") {
            arguments.worksheet.force = true;
        } else if (!options_done && (word == "-q" || word == "--quiet")) {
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
            // For --color=red the prefix is cut off and the message quotes red; a bare --color=
            // ends here too, with nothing to quote.
            return usage_error("invalid argument " +
                               rbshell::quoted(word.substr(COLOR_OPTION.size())) +
                               " for --color; valid arguments are auto, always and never");
        } else if (!options_done && word == "--help") {
            // Leaves at once: a bad option before --help has already been reported, and one after
            // it is not looked at.
            return answer(usage());
        } else if (!options_done && word == "--version") {
            return answer(std::string(PROGRAM) + " " + RB_VERSION + "\n");
        } else if (!options_done && word == "-i") {
            if (const int status = take_first(argc, argv, i, arguments); status >= 0) {
                return status;
            }
        } else if (!options_done && word == "--") {
            // From here on the option branches are all passed over, so a script's name may start
            // with a dash; a second -- would itself be taken as the script.
            options_done = true;
        } else if (!options_done && word.size() > 1 && word.front() == '-') {
            // The size test lets a lone - through to be the script, and keeps front() from being
            // called on an empty word.
            return usage_error("unknown option " + rbshell::quoted(word));
        } else if (arguments.script == nullptr) {
            arguments.script = argv[i];
        } else {
            return usage_error("one script at most, found a second: " + rbshell::quoted(word));
        }
    }
    // Tested after the loop because -i and the script may come in either order.
    if (arguments.first != nullptr && arguments.script != nullptr) {
        return usage_error("-i FILE goes on with standard input, so it takes no script besides; "
                           "found " +
                           rbshell::quoted(arguments.script));
    }
    if (arguments.first != nullptr && arguments.worksheet.asked) {
        return usage_error("--worksheet writes files and runs no script, found -i " +
                           rbshell::quoted(arguments.first));
    }
    const std::string problem = worksheet_problem(arguments);
    return problem.empty() ? -1 : usage_error(problem);
}

bool color_wanted(Arguments::Color color)
{
    // An explicit choice settles it, with neither NO_COLOR nor the terminal asked.
    if (color != Arguments::Color::automatic) {
        return color == Arguments::Color::always;
    }
    const char* no_color = std::getenv("NO_COLOR");
    return (no_color == nullptr || *no_color == '\0') && isatty(STDOUT_FILENO) != 0;
}

std::size_t script_width()
{
    const char* columns = std::getenv("COLUMNS");
    if (columns == nullptr) {
        return rbshell::DEFAULT_WIDTH;
    }
    const std::string_view text = columns;
    std::size_t width = 0;
    // from_chars() stops at the first character that is no digit, so success alone is not enough:
    // for 80x it yields 80 with `end` at the x, and the default is used. An empty text, or a
    // number too large for size_t, sets `problem`.
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), width);
    const bool whole = problem == std::errc() && end == text.data() + text.size();
    return whole && width > 0 ? width : rbshell::DEFAULT_WIDTH;
}

std::size_t terminal_width()
{
    winsize size{};
    // The call fails where standard output is no terminal, and a terminal that does not know its
    // size may report 0 columns; both fall back to COLUMNS.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return script_width();
}

} // namespace rbterm
