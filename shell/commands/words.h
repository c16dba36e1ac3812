// How a line of input is read, the same way wherever one is: as words
// separated by blanks, a `#` starting a comment, a CR at its end left out;
// and how a word is read as a number. The command reader, a quiz's answers
// and a try's moves all read through these.

#ifndef RED_BLACK_SHELL_WORDS_H
#define RED_BLACK_SHELL_WORDS_H

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace rbshell {

// A blank separates words: a space or a tab.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The words of a line, each a view into it.
class Words {
public:
    explicit Words(std::string_view line);

    // The next word, or an empty view when there is none.
    std::string_view next();

private:
    std::string_view rest;
};

// The line without its comment, and without the blanks and a CR around
// what is left.
std::string_view without_comment(std::string_view line);

// The line without the blanks and tabs around it and a CR at its end.
std::string_view trimmed(std::string_view line);

// A word with its ASCII capitals made small, as commands and answers are
// read whatever their case.
std::string lower_case(std::string_view word);

enum class Number { ok, not_whole, out_of_range };

// A whole decimal number of the type of `value`: digits, with a leading
// minus for a negative one where the type has them; no plus sign, no
// blanks. Too many digits, or too large a value, is out of range.
template <typename Whole> Number read_number(std::string_view text, Whole& value)
{
    const char* const end = text.data() + text.size();
    const auto [past, problem] = std::from_chars(text.data(), end, value);
    if (text.empty() || past != end || problem == std::errc::invalid_argument) {
        return Number::not_whole;
    }
    return problem == std::errc() ? Number::ok : Number::out_of_range;
}

// A word as an error message quotes it: in double quotes, bytes other than
// printable ASCII written as \xNN, cut short with "..." past 40 bytes.
std::string quoted(std::string_view word);

// A line as a caption shows it: its words one blank apart, without its
// comment, bytes written as quoted() writes them, cut short with "..."
// past 40 bytes.
std::string shown_line(std::string_view line);

} // namespace rbshell

#endif
