/*
 * Reads input lines as words, and writes words and lines back for messages. Words holds the unread
 * rest of a line as a view, and each call of next() cuts one word from its front, so the line's
 * storage must outlive both the reader and the words it returns. quoted() and shown_line() build
 * new strings instead.
 */
#include "commands/words.h"

namespace rbshell {

namespace {

constexpr std::size_t QUOTE_LIMIT = 40;

std::string_view without_cr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

Words::Words(std::string_view line) : rest(without_cr(line)) {}

std::string_view Words::next()
{
    std::size_t start = 0;
    while (start < rest.size() && is_blank(rest[start])) {
        ++start;
    }
    if (start == rest.size() || rest[start] == '#') {
        // Dropping the rest makes the end lasting: every later call returns an empty view too.
        rest = {};
        return {};
    }
    std::size_t end = start;
    // A # ends a word even without a blank before it, so "5#x" gives "5" and then nothing.
    while (end < rest.size() && !is_blank(rest[end]) && rest[end] != '#') {
        ++end;
    }
    const std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

std::string_view without_comment(std::string_view line)
{
    // Without a #, find() gives npos and substr() keeps the whole line.
    return trimmed(line.substr(0, line.find('#')));
}

std::string_view trimmed(std::string_view line)
{
    const auto blank = [](char c) { return is_blank(c) || c == '\r'; };
    while (!line.empty() && blank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && blank(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

std::string lower_case(std::string_view word)
{
    std::string lower(word);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::string quoted(std::string_view word)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text = "\"";
    // The limit counts bytes of the word, not of the result: an escaped byte takes four characters
    // there.
    const std::string_view shown = word.substr(0, QUOTE_LIMIT);
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            text += c;
        } else {
            text += "\\x";
            text += HEX[byte >> 4U];
            text += HEX[byte & 0xfU];
        }
    }
    if (shown.size() < word.size()) {
        text += "...";
    }
    return text + "\"";
}

std::string shown_line(std::string_view line)
{
    Words words(line);
    std::string joined;
    for (std::string_view word = words.next(); !word.empty(); word = words.next()) {
        joined += joined.empty() ? "" : " ";
        joined += word;
        // Stopping only once past the limit leaves quoted() something to cut, so it adds the
        // "...".
        if (joined.size() > QUOTE_LIMIT) {
            break;
        }
    }
    const std::string text = quoted(joined);
    return text.substr(1, text.size() - 2);
}

} // namespace rbshell
