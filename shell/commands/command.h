// A command as the reader makes it from one line: which command, and the
// words it took, read. The commands themselves are declared in table.h.

#ifndef RED_BLACK_SHELL_COMMAND_H
#define RED_BLACK_SHELL_COMMAND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/view.h"
#include "core/which_tree.h"

namespace rbshell {

// Every command, in the order of the table (table.h), after `none`.
enum class Verb {
    none, // a blank line or a comment: nothing to do
    insert,
    remove,
    print,
    export_file, // export FORMAT FILE [nil] [steps] [--force]
    report,
    check,
    steps,
    predict,
    attempt, // try insert K, try remove K
    tree,
    view,
    random,
    undo,
    redo,
    clear,
    help,
    exercise, // exercise predict|try insert|remove [CASE] [seed S]
    next,
    answer,
    progress,
    quit,
};

// Every key from `first` to `last`, ascending or descending; a single key
// has first == last.
struct KeyRange {
    std::int32_t first = 0;
    std::int32_t last = 0;

    std::size_t size() const;
};

// The kinds of file `export` writes: the picture print draws, a drawing in
// SVG, a graph for Graphviz's dot, a LaTeX document with TikZ pictures.
enum class ExportFormat { text, svg, dot, tikz };

// What `export` is asked to draw, and how: the format, the empty leaves
// drawn as small black squares (nil), every step of the last change in
// place of the trees as they stand (steps).
struct ExportRequest {
    ExportFormat format = ExportFormat::text;
    bool nil = false;
    bool steps = false;
};

// What `help` tells of: every command, how one of the ways of learning by
// doing goes, or what export writes.
enum class HelpTopic { commands, predict, attempt, exercise, exporting };

struct Command {
    Verb verb = Verb::none;
    std::vector<KeyRange> keys;   // insert, remove: in order; report, try: exactly one single key
    std::size_t key_count = 0;    // the keys of all ranges together; random: how many
    bool on = false;              // steps, predict
    bool inserting = false;       // try: insert (else remove)
    Shown shown = Shown::variant; // tree
    View view = View::red_black;  // view
    bool two_three_four = false;  // print 234
    bool has_seed = false;        // random: whether a seed was given
    std::uint64_t seed = 0;
    HelpTopic topic = HelpTopic::commands; // help
    ExportRequest exported;                // export
    std::string file;                      // export: the path, as typed (any bytes)
    bool force = false;                    // export: an existing file is written over
    bool quiz = false;                     // exercise: predict (else try); insert: `inserting`
    std::string case_word;                 // exercise: the case named, or empty; seed: `seed`
    bool reset = false;                    // progress reset
};

// Reads one line: its first word names the command, the words after it are
// read as that command takes them (words.h says how a line is split). Returns
// true and fills `command` (resetting what it held, keeping its storage), or
// returns false with `error` holding a one-line message naming the word at
// fault and what was expected. The line may hold any bytes.
bool read_command(std::string_view line, Command& command, std::string& error);

// The words `export` takes after its name but the file and --force, as a
// front end without files hands them over: "svg nil steps". Returns false
// with a one-line message if they are not a format and, after it, nil and
// steps at most once each.
bool read_export_request(std::string_view words, ExportRequest& request, std::string& error);

// The name of a format as export takes it: "text", "svg", "dot", "tikz".
std::string_view format_name(ExportFormat format);

// `word` as one key; false with a message naming it if it is not one.
bool read_key(std::string_view word, std::int32_t& key, std::string& error);

// The message for a word that should have been a key and was not, or for
// nothing at all when `word` is empty.
std::string not_a_key(std::string_view word);

} // namespace rbshell

#endif
