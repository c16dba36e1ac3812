/*
 * Lays two captioned pictures out as one text. Each is split into lines that are views of the
 * caller's text, the widest lines are measured in terminal columns, and the sum decides between
 * one row for both and one above the other. Padding is measured with the same columns_of as the
 * widths, which keeps the right picture straight when lines hold colour codes or characters of
 * several bytes.
 */
#include "show/side_by_side.h"

#include <algorithm>
#include <vector>

namespace rbshell {

namespace {

constexpr std::string_view VARIANT_CAPTION = "variant";
constexpr std::string_view TEXTBOOK_CAPTION = "textbook";

// The caption, then the picture's lines, without their newlines.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the caption over the picture.
std::vector<std::string_view> captioned(std::string_view caption, std::string_view picture)
{
    std::vector<std::string_view> lines{caption};
    while (!picture.empty()) {
        const std::size_t end = picture.find('\n');
        lines.push_back(picture.substr(0, end));
        // Without a newline the whole rest is taken off, which ends the loop. A newline at the
        // very end adds no empty line.
        picture.remove_prefix(end == std::string_view::npos ? picture.size() : end + 1);
    }
    return lines;
}

std::size_t widest(const std::vector<std::string_view>& lines)
{
    std::size_t most = 0;
    for (const std::string_view line : lines) {
        most = std::max(most, columns_of(line));
    }
    return most;
}

std::string one_above_the_other(const std::vector<std::string_view>& left,
                                const std::vector<std::string_view>& right)
{
    std::string text;
    // The loop goes over pointers so that the second picture can be told by its address, and the
    // empty line put before it.
    for (const auto* lines : {&left, &right}) {
        if (lines == &right) {
            text += '\n';
        }
        for (const std::string_view line : *lines) {
            text.append(line);
            text += '\n';
        }
    }
    return text;
}

} // namespace

// A byte that does not continue a UTF-8 sequence starts a character. A
// colour code is ESC, '[', parameters and one final byte from '@' to '~'.
std::size_t columns_of(std::string_view text)
{
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
            // Skips ESC and '[' before looking for the final byte, since '[' itself lies between
            // '@' and '~'. The scan stops on the final byte, and the outer ++i steps past it: ESC
            // [31m7(R) counts 4 columns. A code cut short runs to the end of the text.
            i += 2;
            while (i < text.size() && (text[i] < '@' || text[i] > '~')) {
                ++i;
            }
        } else if ((byte & 0xc0U) != 0x80U) {
            ++columns;
        }
    }
    return columns;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the variant's, then the textbook's.
std::string side_by_side(std::string_view variant, std::string_view textbook, std::size_t width)
{
    const std::vector<std::string_view> left = captioned(VARIANT_CAPTION, variant);
    const std::vector<std::string_view> right = captioned(TEXTBOOK_CAPTION, textbook);
    // The column where the right picture begins. With widest lines of 20 and 30 it is 24, and the
    // two need a width of 54.
    const std::size_t column = widest(left) + COLUMN_GAP;
    if (column + widest(right) > width) {
        return one_above_the_other(left, right);
    }
    std::string text;
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        // Once the left picture has run out, an empty view stands in, so the right one's lines are
        // still padded to their column.
        const std::string_view here = i < left.size() ? left[i] : std::string_view();
        text.append(here);
        if (i < right.size() && !right[i].empty()) {
            // Cannot wrap, since no left line is wider than the widest; at least COLUMN_GAP blanks
            // come out.
            text.append(column - columns_of(here), ' ');
            text.append(right[i]);
        }
        text += '\n';
    }
    return text;
}

} // namespace rbshell
