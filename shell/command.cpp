#include "command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace rbshell {

namespace {

// Used by two tables: in VERBS a verb has its one real name, in OTHER_NAMES the same verb may
// stand beside several words.
struct VerbName {
    Verb verb;
    std::string_view name;
};

constexpr std::array<VerbName, 11> VERBS{{
    {Verb::insert, "insert"},
    {Verb::remove, "remove"},
    {Verb::print, "print"},
    {Verb::report, "report"},
    {Verb::check, "check"},
    {Verb::steps, "steps"},
    {Verb::random, "random"},
    {Verb::undo, "undo"},
    {Verb::clear, "clear"},
    {Verb::help, "help"},
    {Verb::quit, "quit"},
}};

// Longest word the nearest-command search looks at; anything longer is too
// far from every name to be a slip of the fingers.
constexpr std::size_t MAX_SUGGESTED_LENGTH = 12;
constexpr std::size_t QUOTE_LIMIT = 40;

// A CR is no blank here: inside a line it is part of a word.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The bytes that end a word: blanks and the start of a comment. A table,
// as the reader looks at every byte of a script.
constexpr std::array<bool, 256> WORD_ENDS = [] {
    std::array<bool, 256> ends{};
    ends[' '] = true;
    ends['\t'] = true;
    ends['#'] = true;
    return ends;
}();

bool ends_word(char c) { return WORD_ENDS[static_cast<unsigned char>(c)]; }

// The command named `name`, or VERBS.end(). The first letter picks the
// candidates, so the common lines cost one comparison.
const VerbName* find_verb(std::string_view name)
{
    for (const VerbName& verb : VERBS) {
        if (verb.name.front() == name.front() && verb.name == name) {
            return &verb;
        }
    }
    return VERBS.end();
}

// The key a sign and up to ten digits stand for, if it is in the keys'
// range: a minus and up to 2147483648, or up to 2147483647.
bool key_value(bool negative, std::uint64_t magnitude, std::size_t digits, std::int32_t& value)
{
    const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
    if (digits > 10 || magnitude > limit) {
        return false;
    }
    const auto wide = static_cast<std::int64_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? -wide : wide);
    return true;
}

// The digits from `text` on, up to `most` of them and not past `end`: how
// many, and the number they make in `value`.
std::size_t leading_digits(const char* text, const char* end, std::size_t most,
                           std::uint64_t& value)
{
    const std::size_t last = std::min(static_cast<std::size_t>(end - text), most);
    std::size_t count = 0;
    value = 0;
    for (; count < last; ++count) {
        const auto digit = static_cast<unsigned char>(text[count] - '0');
        if (digit > 9) {
            break;
        }
        value = value * 10 + digit;
    }
    return count;
}

// The words of a line, each a view into it, with the comment and a final
// CR cut off. Every line of a script passes through here, so it walks the
// line with two pointers.
class Words {
public:
    explicit Words(std::string_view line) : at(line.data()), end(line.data() + line.size())
    {
        if (at != end && end[-1] == '\r') {
            --end;
        }
    }

    // Skips blanks; true if a word follows them. A `#` ends the words: the
    // rest of the line is a comment.
    bool more()
    {
        const char* p = at;
        while (p != end && is_blank(*p)) {
            ++p;
        }
        at = p != end && *p == '#' ? end : p;
        return at != end;
    }

    // The next word, or an empty view when there is none.
    std::string_view next()
    {
        if (!more()) {
            return {};
        }
        const char* start = at;
        const char* p = at;
        while (p != end && !ends_word(*p)) {
            ++p;
        }
        at = p;
        return {start, static_cast<std::size_t>(p - start)};
    }

    // After more(): takes the word if it is a plain key (digits, with a
    // leading minus for a negative one, in the keys' range) and gives its
    // value; any other word is left for next(). Nearly every word of a long
    // script is such a key, and this reads it in one pass, where next() and
    // read_keys() would look at each of its bytes twice.
    bool next_key(std::int32_t& key)
    {
        const bool negative = *at == '-';
        const char* first_digit = at + (negative ? 1 : 0);
        // An eleventh digit is read only to tell that the key is too long.
        std::uint64_t magnitude = 0;
        const std::size_t digits = leading_digits(first_digit, end, 11, magnitude);
        const char* past = first_digit + digits;
        const bool word_ends = past == end || ends_word(*past);
        if (digits == 0 || !word_ends || !key_value(negative, magnitude, digits, key)) {
            return false;
        }
        at = past;
        return true;
    }

private:
    const char* at;
    const char* end;
};

// Edit distance between two short words, one row at a time.
std::size_t distance(std::string_view a, std::string_view b)
{
    std::array<std::size_t, MAX_SUGGESTED_LENGTH + 1> row{};
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replaced = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replaced});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string unknown_command(std::string_view word)
{
    std::string message = "unknown command " + quoted(word);
    if (word.size() <= MAX_SUGGESTED_LENGTH) {
        std::string_view nearest;
        std::size_t best = 3; // at most two edits away
        for (const VerbName& verb : VERBS) {
            const std::size_t d = distance(word, verb.name);
            if (d < best) {
                best = d;
                nearest = verb.name;
            }
        }
        if (!nearest.empty()) {
            message += "; did you mean \"" + std::string(nearest) + "\"?";
            return message;
        }
    }
    return message + "; type help for the commands";
}

// Bad form and too large a value are kept apart because they lead to different messages.
enum class Number { ok, not_whole, out_of_range };

// A whole decimal number: digits, with a leading minus for a negative one.
// Up to ten digits fit in 64 bits; more than ten can only be out of range.
Number read_number(std::string_view text, std::int32_t& value)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty()) {
        return Number::not_whole;
    }
    std::uint64_t magnitude = 0;
    for (const char c : digits) {
        const auto digit = static_cast<unsigned char>(c - '0');
        if (digit > 9) {
            return Number::not_whole;
        }
        magnitude = magnitude * 10 + digit;
    }
    return key_value(negative, magnitude, digits.size(), value) ? Number::ok : Number::out_of_range;
}

// Counts and seeds, which have no sign.
template <typename Unsigned> Number read_number(std::string_view text, Unsigned& value)
{
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return Number::not_whole;
    }
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        return Number::not_whole;
    }
    return ec == std::errc() ? Number::ok : Number::out_of_range;
}

std::string number_problem(Number problem, std::string_view word)
{
    if (problem == Number::out_of_range) {
        return quoted(word) + " is outside the keys' range, -2147483648 to 2147483647";
    }
    return "expected a key (a whole decimal number such as 42 or -7), found " + quoted(word);
}

// A key, or a range A..B of keys. A single key is the common word, so it
// is tried first, in one pass over the word.
bool read_keys(std::string_view word, KeyRange& range, std::string& error)
{
    const Number read = read_number(word, range.first);
    if (read == Number::ok) {
        range.last = range.first;
        return true;
    }
    const auto dots = word.find("..");
    if (dots == std::string_view::npos) {
        error = number_problem(read, word);
        return false;
    }
    const Number first = read_number(word.substr(0, dots), range.first);
    const Number last = read_number(word.substr(dots + 2), range.last);
    if (first == Number::not_whole || last == Number::not_whole) {
        error = "expected a range A..B of two whole numbers, such as 1..10, found " + quoted(word);
        return false;
    }
    if (first == Number::out_of_range || last == Number::out_of_range) {
        error = "the range " + quoted(word) +
                " goes outside the keys' range, -2147483648 to 2147483647";
        return false;
    }
    return true;
}

bool read_key_list(Words& words, Command& command, std::string& error)
{
    while (words.more()) {
        KeyRange range;
        if (words.next_key(range.first)) {
            range.last = range.first;
        } else if (!read_keys(words.next(), range, error)) {
            return false;
        }
        command.key_count += range.size();
        if (command.key_count > MAX_KEYS_PER_COMMAND) {
            error = std::string(verb_name(command.verb)) +
                    " names more than 1,000,000 keys; one command may name at most 1,000,000";
            return false;
        }
        command.keys.push_back(range);
    }
    if (command.keys.empty()) {
        const std::string name(verb_name(command.verb));
        error = name + " needs at least one key, such as " + name + " 5 or " + name + " 1..10";
        return false;
    }
    return true;
}

// A comment after the command counts as nothing, since Words ends at the `#`.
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

bool read_report(Words& words, Command& command, std::string& error)
{
    const std::string_view word = words.next();
    if (word.empty()) {
        error = "report needs one key, such as report 5";
        return false;
    }
    KeyRange key;
    const Number read = read_number(word, key.first);
    if (read != Number::ok) {
        error = number_problem(read, word);
        return false;
    }
    key.last = key.first;
    command.keys.push_back(key);
    command.key_count = 1;
    return no_more_words(words, command, error);
}

bool read_steps(Words& words, Command& command, std::string& error)
{
    const std::string_view word = words.next();
    if (word != "on" && word != "off") {
        error = word.empty() ? std::string("steps needs on or off")
                             : "steps takes on or off, found " + quoted(word);
        return false;
    }
    command.steps_on = word == "on";
    return no_more_words(words, command, error);
}

bool read_random(Words& words, Command& command, std::string& error)
{
    const std::string_view count = words.next();
    std::uint32_t value = 0;
    if (count.empty() || read_number(count, value) != Number::ok || value == 0 ||
        value > MAX_KEYS_PER_COMMAND) {
        error = count.empty()
                    ? std::string("random needs a number of keys, 1 to 1000000")
                    : "random takes a number of keys from 1 to 1000000, found " + quoted(count);
        return false;
    }
    command.count = value;
    command.key_count = value;
    const std::string_view seed = words.next();
    if (!seed.empty()) {
        if (read_number(seed, command.seed) != Number::ok) {
            error =
                "a seed is a whole number from 0 to 18446744073709551615, found " + quoted(seed);
            return false;
        }
        command.has_seed = true;
    }
    return no_more_words(words, command, error);
}

} // namespace

std::size_t KeyRange::size() const
{
    // Widened before subtracting, since the full range of keys spans 4294967295, too much for 32
    // bits. Both ends count and the order does not matter: 5..1 has span -4, so size 5.
    const std::int64_t span = static_cast<std::int64_t>(last) - first;
    return static_cast<std::size_t>(span < 0 ? -span : span) + 1;
}

// Gives an empty view for a verb not in the table, such as Verb::none. The names are string
// literals, so the view stays valid.
std::string_view verb_name(Verb verb)
{
    for (const VerbName& known : VERBS) {
        if (known.verb == verb) {
            return known.name;
        }
    }
    return "";
}

std::string quoted(std::string_view word)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text = "\"";
    const std::string_view shown = word.substr(0, QUOTE_LIMIT);
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            text += c;
        } else {
            text += "\\x";
            text += HEX[byte >> 4];
            text += HEX[byte & 0xf];
        }
    }
    if (shown.size() < word.size()) {
        text += "...";
    }
    return text + "\"";
}

bool read_command(std::string_view line, Command& command, std::string& error)
{
    command.verb = Verb::none;
    command.keys.clear();
    command.key_count = 0;
    command.steps_on = false;
    command.count = 0;
    command.has_seed = false;
    command.seed = 0;

    Words words(line);
    const std::string_view name = words.next();
    if (name.empty()) {
        return true;
    }
    const auto* const known = find_verb(name);
    if (known == VERBS.end()) {
        error = unknown_command(name);
        return false;
    }
    command.verb = known->verb;
    switch (command.verb) {
    case Verb::insert:
    case Verb::remove:
        return read_key_list(words, command, error);
    case Verb::report:
        return read_report(words, command, error);
    case Verb::steps:
        return read_steps(words, command, error);
    case Verb::random:
        return read_random(words, command, error);
    default:
        return no_more_words(words, command, error);
    }
}

} // namespace rbshell
