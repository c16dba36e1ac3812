/*
 * Turns a typed line into a filled Command, or into a message that says what was wrong with it.
 * The first word is looked up in the COMMANDS table, and the Takes value of its row picks the
 * reader for the words that follow. The readers share one Words object and pull words from it in
 * order, an empty word meaning that none is left, so a word once taken is gone for the readers
 * after it. They expect a Command already reset and its verb already set, which read_command does
 * before calling them. A name not in the table goes through a chain of guesses, from the surest to
 * the vaguest. The last functions answer questions about the table's rows: their names, their help
 * and when they may run.
 */
#include "commands/command.h"

#include "commands/table.h"
#include "commands/words.h"
#include "core/shell_limits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace rbshell {

namespace {

// A word that is not itself a command, with the command to suggest for it. `name` only views its
// text, so it has to point at something that lasts, as the literals in OTHER_NAMES do.
struct OtherName {
    Verb verb;
    std::string_view name;
};

// Longest word the nearest-command search looks at; anything longer is too
// far from every name to be a slip of the fingers.
constexpr std::size_t MAX_SUGGESTED_LENGTH = 12;
// A word this long that is two edits from a command is taken for a slip.
constexpr std::size_t LONG_WORD = 6;

// Words a learner may try for a command, from other tools, and the command
// that does what they mean.
constexpr std::array<OtherName, 33> OTHER_NAMES{{
    {Verb::insert, "add"},    {Verb::insert, "ins"},     {Verb::insert, "put"},
    {Verb::insert, "push"},   {Verb::remove, "del"},     {Verb::remove, "delete"},
    {Verb::remove, "rm"},     {Verb::remove, "erase"},   {Verb::remove, "pop"},
    {Verb::print, "show"},    {Verb::print, "display"},  {Verb::print, "draw"},
    {Verb::print, "ls"},      {Verb::print, "list"},     {Verb::report, "find"},
    {Verb::report, "search"}, {Verb::report, "lookup"},  {Verb::report, "node"},
    {Verb::check, "verify"},  {Verb::check, "validate"}, {Verb::check, "stats"},
    {Verb::steps, "trace"},   {Verb::steps, "step"},     {Verb::random, "rand"},
    {Verb::undo, "back"},     {Verb::undo, "revert"},    {Verb::clear, "reset"},
    {Verb::help, "?"},        {Verb::help, "man"},       {Verb::quit, "exit"},
    {Verb::quit, "q"},        {Verb::quit, "bye"},       {Verb::tree, "compare"},
}};

// Edit distance between two short words, counting a letter changed, added
// or left out, or two neighbours swapped, as one edit each. Three rows are
// kept: a swap looks two rows back.
std::size_t distance(std::string_view a, std::string_view b)
{
    using Row = std::array<std::size_t, MAX_SUGGESTED_LENGTH + 1>;
    // At step i, `row` is being filled for the first i letters of `a`, `above` holds the result
    // for i - 1 letters and `before` for i - 2. Cells run from 0 to b.size(), so `b` may have at
    // most MAX_SUGGESTED_LENGTH letters.
    Row before{};
    Row above{};
    Row row{};
    // Against an empty `a`, the first j letters of `b` cost j additions.
    for (std::size_t j = 0; j <= b.size(); ++j) {
        above[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Cell j - 1 of the row above is the cost without the last letter of either word;
            // equal letters add nothing to it, different ones add one edit.
            const std::size_t changed = above[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above[j] + 1, row[j - 1] + 1, changed});
            // The last two letters are the same pair crosswise. For "pritn" against "print", i and
            // j are both 5, before[3] is 0 because "pri" matches, and the swap makes the total 1
            // where two changed letters would make it 2. The tests on i and j keep the indexes
            // from going below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
        // The order matters: `above` has to be saved as `before` until it is overwritten. `row`
        // needs no clearing, since the next pass writes each cell it reads.
        before = above;
        above = row;
    }
    // The finished row was just moved to `above`. With an empty `a` the loop never ran, and this
    // is still the first row, giving the length of `b`.
    return above[b.size()];
}

// The commands `word` is `edits` edits away from, as a list to read:
// "undo", or "print" and "report".
std::string names_at(std::string_view word, std::size_t edits)
{
    std::vector<std::string_view> names;
    for (const CommandSpec& command : COMMANDS) {
        // Exactly `edits`, not at most: a caller that wants the closest names first asks for 1 and
        // then for 2.
        if (distance(word, command.name) == edits) {
            names.push_back(command.name);
        }
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The first name gets no separator and the last of several gets " or ", so three names
        // read "a", "b" or "c", and a single name stands alone. With no names the list stays
        // empty, which callers test for.
        list += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
        list += "\"" + std::string(names[i]) + "\"";
    }
    return list;
}

// The words of a try's moves, which are no commands of their own.
constexpr std::array<std::string_view, 5> MOVES{"rotate", "colour", "color", "back", "done"};

// What a mistyped command most likely meant: the same word in lower case,
// a move that only a try takes, a command of another tool, a slip of one
// letter (or two in a long word), or failing those the commands two edits
// away.
std::string unknown_command(std::string_view word)
{
    const std::string message = "unknown command " + quoted(word);
    const std::string help = "; type help for the commands";
    // Keeps long input out of the distance search, whose cost grows with the length of the word.
    // The message still quotes the word.
    if (word.size() > MAX_SUGGESTED_LENGTH) {
        return message + help;
    }
    const std::string lower = lower_case(word);
    // Asked before OTHER_NAMES because "back" stands in both lists; the answer given here covers
    // both meanings, as it names undo too.
    if (std::find(MOVES.begin(), MOVES.end(), lower) != MOVES.end()) {
        return message + ": rotate, colour, back and done are the moves of a try, which try "
                         "insert K or try remove K starts (to take back a command: undo)";
    }
    // read_command has already failed to find the word as typed, so a match now means that only
    // the case differs, as in "Insert".
    if (command_named(lower) != nullptr) {
        return message + "; commands are lower case: did you mean \"" + lower + "\"?";
    }
    for (const OtherName& other : OTHER_NAMES) {
        if (other.name == lower) {
            return message + "; did you mean \"" + std::string(verb_name(other.verb)) + "\"?";
        }
    }
    // Several commands may be one edit away; all of them are named, since nothing here tells which
    // was meant.
    const std::string slip = names_at(lower, 1);
    if (!slip.empty()) {
        return message + "; did you mean " + slip + "?";
    }
    const std::string near = names_at(lower, 2);
    // Two edits change much of a short word but little of a long one. "inzzrt" has 6 letters and
    // is asked about as a slip for insert; "rmoev" has 5, so remove is only offered as the
    // nearest, along with the hint to type help.
    if (!near.empty() && lower.size() >= LONG_WORD) {
        return message + "; did you mean " + near + "?";
    }
    if (!near.empty()) {
        return message + " (the nearest: " + near + ")" + help;
    }
    return message + help;
}

// The limits of an integer type as text, so that messages follow the type the number is read into:
// for std::int32_t, "-2147483648 to 2147483647".
template <typename Whole> std::string range_of()
{
    return std::to_string(std::numeric_limits<Whole>::min()) + " to " +
           std::to_string(std::numeric_limits<Whole>::max());
}

// Called only after a failed read. Any problem other than out_of_range gets the general message
// with examples.
std::string number_problem(Number problem, std::string_view word)
{
    if (problem == Number::out_of_range) {
        return quoted(word) + " is outside the keys' range, " + range_of<std::int32_t>();
    }
    return "expected a key (a whole decimal number such as 42 or -7), found " + quoted(word);
}

// Called when at least one end failed. An end that is no whole number decides the message even if
// the other end is out of range, because then the word as a whole is not a range of numbers.
std::string range_problem(Number first, Number last, std::string_view word)
{
    if (first == Number::not_whole || last == Number::not_whole) {
        return "expected a range A..B of two whole numbers, such as 1..10, found " + quoted(word);
    }
    return "the range " + quoted(word) + " goes outside the keys' range, " +
           range_of<std::int32_t>();
}

// A key, or a range A..B of keys.
bool read_keys(std::string_view word, KeyRange& range, std::string& error)
{
    // The word is tried as a single key first, and only if that fails is it searched for "..".
    const Number read = read_number(word, range.first);
    // Makes a single key a range of one; for a true range, `last` is read again below.
    range.last = range.first;
    const std::size_t dots = read == Number::ok ? std::string_view::npos : word.find("..");
    // Without dots the word was meant as a single key, so the problem found by the first read is
    // the one to report.
    if (read == Number::ok || dots == std::string_view::npos) {
        if (read != Number::ok) {
            error = number_problem(read, word);
        }
        return read == Number::ok;
    }
    // For "1..10", dots is 1: the first end is "1" and the second starts two places on, at "10".
    // Both ends are read before either is judged, as range_problem weighs them together. Their
    // order is not checked, so 10..1 is a descending range.
    const Number first = read_number(word.substr(0, dots), range.first);
    const Number last = read_number(word.substr(dots + 2), range.last);
    if (first != Number::ok || last != Number::ok) {
        error = range_problem(first, last, word);
        return false;
    }
    return true;
}

std::string too_many_keys(std::string_view verb)
{
    const std::string most = with_thousands(MAX_KEYS_PER_COMMAND);
    return std::string(verb) + " names more than " + most + " keys; one command may name at most " +
           most;
}

std::string no_keys(std::string_view verb)
{
    const std::string name(verb);
    return name + " needs at least one key, such as " + name + " 5 or " + name + " 1..10";
}

// Ranges are kept as typed, in order and without merging, so a key named twice counts twice:
// "1..10 5" gives two ranges and a key_count of 11.
bool read_key_list(Words& words, Command& command, std::string& error)
{
    for (std::string_view word = words.next(); !word.empty(); word = words.next()) {
        KeyRange range;
        if (!read_keys(word, range, error)) {
            return false;
        }
        command.key_count += range.size();
        // Tested after each word, before the range is stored, so reading stops at the first word
        // that passes the limit. Only counts are added up here; no range is expanded into its
        // keys.
        if (command.key_count > MAX_KEYS_PER_COMMAND) {
            error = too_many_keys(verb_name(command.verb));
            return false;
        }
        command.keys.push_back(range);
    }
    // Reached with no keys only if the line had no word after the command's name.
    if (command.keys.empty()) {
        error = no_keys(verb_name(command.verb));
        return false;
    }
    return true;
}

// The usual last step of a reader: it takes one more word and refuses the line if there is one, so
// that nothing typed is silently ignored.
bool no_more_words(Words& words, const Command& command, std::string& error)
{
    const std::string_view extra = words.next();
    if (extra.empty()) {
        return true;
    }
    error =
        std::string(verb_name(command.verb)) + " takes nothing after it, found " + quoted(extra);
    return false;
}

// `word` as the command's one key, for report and try.
bool read_one_key(std::string_view word, Command& command, std::string& error)
{
    KeyRange key;
    if (!read_key(word, key.first, error)) {
        return false;
    }
    // Both ends are set, as a single key is stored as a range whose first and last are equal.
    key.last = key.first;
    command.keys.push_back(key);
    command.key_count = 1;
    return true;
}

bool read_report(Words& words, Command& command, std::string& error)
{
    const std::string_view word = words.next();
    if (word.empty()) {
        error = "report needs one key, such as report 5";
        return false;
    }
    // The second call runs only if the first succeeded, so the message about a bad key is not
    // replaced by one about an extra word.
    return read_one_key(word, command, error) && no_more_words(words, command, error);
}

// `on` or `off`, for steps and predict.
bool read_switch(Words& words, Command& command, std::string& error)
{
    const std::string_view word = words.next();
    const std::string verb(verb_name(command.verb));
    // An exact comparison: "On" is refused.
    if (word != "on" && word != "off") {
        error = word.empty() ? verb + " needs on or off"
                             : verb + " takes on or off, found " + quoted(word);
        return false;
    }
    command.on = word == "on";
    return no_more_words(words, command, error);
}

// `try insert K` or `try remove K`: one key, no range.
bool read_try(Words& words, Command& command, std::string& error)
{
    const std::string_view operation = words.next();
    if (operation != "insert" && operation != "remove") {
        error = operation.empty()
                    ? std::string("try needs insert K or remove K, such as try insert 5")
                    : "try takes insert K or remove K, found " + quoted(operation);
        return false;
    }
    command.inserting = operation == "insert";
    const std::string_view word = words.next();
    if (word.empty()) {
        error = "try " + std::string(operation) + " needs one key, such as try " +
                std::string(operation) + " 5";
        return false;
    }
    if (!read_one_key(word, command, error)) {
        return false;
    }
    // Checked here and not with no_more_words, so that the message can speak of a second key.
    const std::string_view extra = words.next();
    if (!extra.empty()) {
        error = "try takes one key, found a second: " + quoted(extra);
        return false;
    }
    return true;
}

// With no word after help, the topic stays HelpTopic::commands, as read_command set it.
bool read_help(Words& words, Command& command, std::string& error)
{
    const std::string_view word = words.next();
    if (word == "predict") {
        command.topic = HelpTopic::predict;
    } else if (word == "try") {
        command.topic = HelpTopic::attempt;
    } else if (word == "exercise") {
        command.topic = HelpTopic::exercise;
    } else if (word == "export") {
        command.topic = HelpTopic::exporting;
    } else if (!word.empty()) {
        error = "help takes predict, try, exercise, export or nothing, found " + quoted(word);
        return false;
    }
    return no_more_words(words, command, error);
}

bool read_tree(Words& words, Command& command, std::string& error)
{
    const std::string_view word = words.next();
    // The accepted words are whatever shown_name gives for these values. A new choice has to be
    // added to this list, and to the messages below, before it can be typed.
    constexpr std::array<Shown, 3> CHOICES{Shown::variant, Shown::textbook, Shown::both};
    for (const Shown shown : CHOICES) {
        if (word == shown_name(shown)) {
            command.shown = shown;
            return no_more_words(words, command, error);
        }
    }
    error = word.empty() ? std::string("tree needs variant, textbook or both")
                         : "tree takes variant, textbook or both, found " + quoted(word);
    return false;
}

bool read_view(Words& words, Command& command, std::string& error)
{
    const std::string_view word = words.next();
    constexpr std::array<View, 3> CHOICES{View::red_black, View::two_three_four, View::both};
    for (const View view : CHOICES) {
        if (word == view_name(view)) {
            command.view = view;
            return no_more_words(words, command, error);
        }
    }
    error = word.empty() ? std::string("view needs rb, 234 or both")
                         : "view takes rb, 234 or both, found " + quoted(word);
    return false;
}

// Nothing, or 234 for the 2-3-4 tree.
bool read_print(Words& words, Command& command, std::string& error)
{
    const std::string_view word = words.next();
    if (!word.empty() && word != "234") {
        error = "print takes 234 or nothing, found " + quoted(word);
        return false;
    }
    // Only an empty word or "234" gets this far, so any word at all means 234.
    command.two_three_four = !word.empty();
    return no_more_words(words, command, error);
}

bool read_count(std::string_view word, Command& command, std::string& error)
{
    const std::string most = std::to_string(MAX_KEYS_PER_COMMAND);
    if (word.empty()) {
        error = "random needs a number of keys, 1 to " + most;
        return false;
    }
    std::uint32_t count = 0;
    // Zero is refused along with counts over the limit. The tests run left to right, so `count` is
    // judged only after a successful read.
    if (read_number(word, count) != Number::ok || count == 0 || count > MAX_KEYS_PER_COMMAND) {
        error = "random takes a number of keys from 1 to " + most + ", found " + quoted(word);
        return false;
    }
    command.key_count = count;
    return true;
}

// The seed is optional. Since 0 is a seed like any other, has_seed and not the value of `seed`
// tells whether one was given.
bool read_random(Words& words, Command& command, std::string& error)
{
    if (!read_count(words.next(), command, error)) {
        return false;
    }
    const std::string_view seed = words.next();
    if (!seed.empty()) {
        if (read_number(seed, command.seed) != Number::ok) {
            error = "a seed is a whole number from " + range_of<std::uint64_t>() + ", found " +
                    quoted(seed);
            return false;
        }
        command.has_seed = true;
    }
    return no_more_words(words, command, error);
}

// `seed S` at the end of an exercise: the seed, a whole number.
bool read_seed(Words& words, Command& command, std::string& error)
{
    // Called once the word "seed" has been taken, so here the number is required, unlike the seed
    // of random.
    const std::string_view seed = words.next();
    if (read_number(seed, command.seed) != Number::ok) {
        error = "exercise takes a seed after seed, a whole number from " +
                range_of<std::uint64_t>() + ", found " + (seed.empty() ? "nothing" : quoted(seed));
        return false;
    }
    command.has_seed = true;
    return no_more_words(words, command, error);
}

// `exercise predict|try insert|remove [CASE] [seed S]`. Which cases there
// are depends on the tree chosen, so the case is read as a word here and
// looked up when the exercise is made.
bool read_exercise(Words& words, Command& command, std::string& error)
{
    // Both words are taken before either is judged, so the message can quote the two together:
    // "exercise foo bar" reports "foo" "bar".
    const std::string_view mode = words.next();
    const std::string_view operation = words.next();
    if ((mode != "predict" && mode != "try") || (operation != "insert" && operation != "remove")) {
        error = "exercise takes predict or try, then insert or remove, such as exercise predict "
                "insert; found " +
                (mode.empty() ? std::string("nothing") : quoted(mode)) +
                (mode.empty() || operation.empty() ? "" : " " + quoted(operation));
        return false;
    }
    command.quiz = mode == "predict";
    command.inserting = operation == "insert";
    std::string_view word = words.next();
    // The case may be left out, so "seed" in its place starts the seed, and no case can go by that
    // name. In "exercise try remove X seed 7" the case becomes "x", the next word is "seed", and 7
    // is left for read_seed.
    if (!word.empty() && word != "seed") {
        command.case_word = lower_case(word);
        word = words.next();
    }
    if (word == "seed") {
        return read_seed(words, command, error);
    }
    if (!word.empty()) {
        error = "exercise takes a case, then seed S, found " + quoted(word);
        return false;
    }
    return true;
}

// `progress` or `progress reset`.
bool read_progress(Words& words, Command& command, std::string& error)
{
    const std::string_view word = words.next();
    if (!word.empty() && word != "reset") {
        error = "progress takes reset or nothing, found " + quoted(word);
        return false;
    }
    command.reset = word == "reset";
    return no_more_words(words, command, error);
}

// The formats read_format tries, each under the name format_name gives it. A format missing here
// cannot be typed.
constexpr std::array<ExportFormat, 4> FORMATS{ExportFormat::text, ExportFormat::svg,
                                              ExportFormat::dot, ExportFormat::tikz};

bool read_format(std::string_view word, ExportRequest& request, std::string& error)
{
    for (const ExportFormat format : FORMATS) {
        if (word == format_name(format)) {
            request.format = format;
            return true;
        }
    }
    error = word.empty() ? std::string("export needs a format, text, svg, dot or tikz, and a file, "
                                       "such as export svg tree.svg")
                         : "export takes text, svg, dot or tikz, found " + quoted(word);
    return false;
}

// A file name for each format, as the messages suggest one.
std::string_view example_file(ExportFormat format)
{
    switch (format) {
    case ExportFormat::svg:
        return "tree.svg";
    case ExportFormat::dot:
        return "tree.dot";
    case ExportFormat::tikz:
        return "tree.tex";
    case ExportFormat::text:
        break;
    }
    return "tree.txt";
}

// `word`, one of the words after the file, said at most once.
bool read_export_word(std::string_view word, bool& said, std::string& error)
{
    // `said` is the option's own flag in the request, not a separate record, so the flags have to
    // be false before the first word; both public readers reset them.
    if (said) {
        error = "export takes " + quoted(word) + " once, found it twice";
        return false;
    }
    said = true;
    return true;
}

// nil, steps and, with a file, --force, in any order, each at most once.
bool read_export_words(Words& words, ExportRequest& request, bool* force, std::string& error)
{
    for (std::string_view word = words.next(); !word.empty(); word = words.next()) {
        // Picks the flag that the word turns on, or null for a word not taken here. When `force`
        // is null, --force counts as unknown and the message below does not offer it.
        bool* said = word == "nil"                           ? &request.nil
                     : word == "steps"                       ? &request.steps
                     : word == "--force" && force != nullptr ? force
                                                             : nullptr;
        if (said == nullptr) {
            error = "export takes nil, steps" +
                    std::string(force != nullptr ? " and --force" : "") + " after the " +
                    (force != nullptr ? "file" : "format") + ", found " + quoted(word);
            return false;
        }
        if (!read_export_word(word, *said, error)) {
            return false;
        }
    }
    // Judged once all words are read, so an unknown or repeated word is reported first. steps is
    // allowed with text.
    if (request.nil && request.format == ExportFormat::text) {
        error = "export text writes the picture print draws, which has no empty leaves: nil "
                "works with svg, dot and tikz";
        return false;
    }
    return true;
}

// export FORMAT FILE [nil] [steps] [--force]: the file is one word, of any
// bytes but blanks and #.
bool read_export(Words& words, Command& command, std::string& error)
{
    if (!read_format(words.next(), command.exported, error)) {
        return false;
    }
    // The word after the format is taken as the file whatever it says: in "export svg nil", nil is
    // the file's name, not the option.
    const std::string_view file = words.next();
    if (file.empty()) {
        const std::string format(format_name(command.exported.format));
        error = "export " + format + " needs a file to write, such as export " + format + " " +
                std::string(example_file(command.exported.format));
        return false;
    }
    // Copies the text, so the command does not depend on the line after reading.
    command.file.assign(file);
    return read_export_words(words, command.exported, &command.force, error);
}

// The words after the command's name, as the command takes them.
bool read_words(Takes takes, Words& words, Command& command, std::string& error)
{
    // There is no default case, so a compiler can warn when a new Takes value has no reader.
    switch (takes) {
    case Takes::nothing:
        return no_more_words(words, command, error);
    case Takes::print_form:
        return read_print(words, command, error);
    case Takes::keys:
        return read_key_list(words, command, error);
    case Takes::one_key:
        return read_report(words, command, error);
    case Takes::on_off:
        return read_switch(words, command, error);
    case Takes::try_operation:
        return read_try(words, command, error);
    case Takes::tree_choice:
        return read_tree(words, command, error);
    case Takes::view_choice:
        return read_view(words, command, error);
    case Takes::count_seed:
        return read_random(words, command, error);
    case Takes::topic:
        return read_help(words, command, error);
    case Takes::exercise:
        return read_exercise(words, command, error);
    case Takes::reset_or_not:
        return read_progress(words, command, error);
    case Takes::export_words:
        return read_export(words, command, error);
    }
    return false;
}

} // namespace

std::size_t KeyRange::size() const
{
    // Widened to 64 bits before subtracting: from the smallest key to the largest the span is
    // 4294967295, which a 32-bit int cannot hold.
    const std::int64_t span = static_cast<std::int64_t>(last) - first;
    // The sign only shows the direction, and both ends count: 1..10 and 10..1 each have 10 keys,
    // and a single key has 1.
    return static_cast<std::size_t>(span < 0 ? -span : span) + 1;
}

std::string not_a_key(std::string_view word)
{
    return word.empty() ? "expected a key (a whole decimal number such as 42 or -7), found nothing"
                        : number_problem(Number::not_whole, word);
}

bool read_key(std::string_view word, std::int32_t& key, std::string& error)
{
    const Number read = read_number(word, key);
    if (read != Number::ok) {
        error = number_problem(read, word);
    }
    return read == Number::ok;
}

// Fields are reset one by one, not by assigning a fresh Command, so that the vector and the
// strings keep their storage from line to line. A field added to Command has to be reset here too,
// or it carries over from the line before. After a false return the command may be partly filled
// and should not be run.
bool read_command(std::string_view line, Command& command, std::string& error)
{
    command.verb = Verb::none;
    command.keys.clear();
    command.key_count = 0;
    command.on = false;
    command.inserting = false;
    command.topic = HelpTopic::commands;
    command.shown = Shown::variant;
    command.view = View::red_black;
    command.two_three_four = false;
    command.has_seed = false;
    command.seed = 0;
    command.quiz = false;
    command.case_word.clear();
    command.reset = false;
    command.exported = {};
    command.file.clear();
    command.force = false;

    Words words(line);
    const std::string_view name = words.next();
    // A line without words succeeds with Verb::none, and `error` is left as it was.
    if (name.empty()) {
        return true;
    }
    const CommandSpec* const known = command_named(name);
    if (known == nullptr) {
        error = unknown_command(name);
        return false;
    }
    // Set before the other words are read, because several readers take the name for their
    // messages from command.verb.
    command.verb = known->verb;
    return read_words(known->takes, words, command, error);
}

bool read_export_request(std::string_view line, ExportRequest& request, std::string& error)
{
    request = {};
    Words words(line);
    // The null pointer says that there is no file, so --force is refused and the messages speak of
    // the format instead.
    return read_format(words.next(), request, error) &&
           read_export_words(words, request, nullptr, error);
}

std::string_view format_name(ExportFormat format)
{
    switch (format) {
    case ExportFormat::svg:
        return "svg";
    case ExportFormat::dot:
        return "dot";
    case ExportFormat::tikz:
        return "tikz";
    case ExportFormat::text:
        break;
    }
    return "text";
}

// Relies on COMMANDS being in the order of Verb: none is 0 and has no row, so insert, 1, is row 0.
// Passing Verb::none wraps the index to a huge value, which at() answers with an exception;
// callers test for none first.
const CommandSpec& spec_of(Verb verb) { return COMMANDS.at(static_cast<std::size_t>(verb) - 1); }

// The match is exact, case included. The result points into COMMANDS itself, or is null if no row
// has that name.
const CommandSpec* command_named(std::string_view name)
{
    for (const CommandSpec& command : COMMANDS) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

std::string_view verb_name(Verb verb) { return verb == Verb::none ? "" : spec_of(verb).name; }

std::string help_line(const CommandSpec& command)
{
    constexpr std::size_t USAGE_COLUMNS = 16; // the left column, with its indent
    std::string usage = "  " + std::string(command.usage);
    // Pads the usage to 16 columns, or adds two blanks if it already fills them. "undo" with its
    // indent takes 6 and gets 10 blanks; a usage of 14 letters takes 16, so its help starts two
    // columns further right.
    usage.append(usage.size() < USAGE_COLUMNS ? USAGE_COLUMNS - usage.size() : 2, ' ');
    return usage + std::string(command.help);
}

// A blank line or comment is let through, as it does nothing; it is tested first because spec_of
// has no row for it.
bool runs_during_try(Verb verb)
{
    return verb == Verb::none || spec_of(verb).during != During::prompt_only;
}

// Stricter than runs_during_try: only commands marked quiz_and_try pass, and an empty line does
// not count as a command here.
bool runs_during_quiz(Verb verb)
{
    return verb != Verb::none && spec_of(verb).during == During::quiz_and_try;
}

} // namespace rbshell
