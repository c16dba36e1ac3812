// The command reader: one line of text in, one command (or one error) out.
// It knows nothing of trees or terminals; the session (session.h) runs what
// it reads.

#ifndef RED_BLACK_SHELL_COMMAND_H
#define RED_BLACK_SHELL_COMMAND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell_limits.h"
#include "core/which_tree.h"

namespace rbshell {

enum class Verb {
    none, // a blank line or a comment: nothing to do
    insert,
    remove,
    print,
    report,
    check,
    steps,
    predict,
    attempt, // try insert K, try remove K
    tree,
    random,
    undo,
    clear,
    help,
    quit,
};

// Every key from `first` to `last`, ascending or descending; a single key
// has first == last.
struct KeyRange {
    std::int32_t first = 0;
    std::int32_t last = 0;

    std::size_t size() const;
};

// What `help` tells of: every command, or how one of the ways of learning
// by doing goes.
enum class HelpTopic { commands, predict, attempt };

struct Command {
    Verb verb = Verb::none;
    std::vector<KeyRange> keys;   // insert, remove: in order; report, try: exactly one single key
    std::size_t key_count = 0;    // the keys of all ranges together
    bool steps_on = false;        // steps
    bool predict_on = false;      // predict
    bool inserting = false;       // try: insert (else remove)
    Shown shown = Shown::variant; // tree
    std::uint32_t count = 0;      // random: how many keys
    bool has_seed = false;        // random: whether a seed was given
    std::uint64_t seed = 0;
    HelpTopic topic = HelpTopic::commands; // help
};

// Reads one line: words separated by blanks or tabs, `#` starting a comment,
// a CR before the end ignored. Returns true and fills `command` (resetting
// what it held, keeping its storage), or returns false with `error` holding
// a one-line message naming the word at fault and what was expected. The
// line may hold any bytes.
bool read_command(std::string_view line, Command& command, std::string& error);

// The name of a command, as typed.
std::string_view verb_name(Verb verb);

// A line as a caption shows it: its words one blank apart, without its
// comment, bytes written as quoted() writes them, cut short with "..."
// past 40 bytes.
std::string shown_line(std::string_view line);

// A word with its ASCII capitals made small, as commands and answers are
// read whatever their case.
std::string lower_case(std::string_view word);

// The line without the blanks and tabs around it and a CR at its end.
std::string_view trimmed(std::string_view line);

// A word as an error message quotes it: in double quotes, bytes other than
// printable ASCII written as \xNN, cut short with "..." past 40 bytes.
std::string quoted(std::string_view word);

} // namespace rbshell

#endif
