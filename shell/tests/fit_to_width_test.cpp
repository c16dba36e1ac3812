// The shell's own lines fitted to the screen's width: broken between words,
// never inside one, each continued line indented past the line it goes on
// from, and every word kept in its order.

#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "show/fit_to_width.h"

namespace {

using rbshell::CONTINUED_INDENT;
using rbshell::fit_to_width;

struct WrapCase {
    const char* name;
    std::string text;
    std::size_t width;
    std::string fitted;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class FitToWidth : public ::testing::TestWithParam<WrapCase> {};

TEST_P(FitToWidth, BreaksBetweenWordsAndIndentsWhatGoesOn)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(fit_to_width(c.text, c.width), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitToWidth,
    ::testing::Values(
        WrapCase{"FitsAsItIs", "pass 1 of 2 from 4\n", 18, "pass 1 of 2 from 4\n"},
        WrapCase{"OneColumnOver", "pass 1 of 2 from 4\n", 17, "pass 1 of 2 from\n    4\n"},
        WrapCase{"GoesOnPastItsOwnIndentation",
                 "    8(R) is an outer child of 19(R); the uncle 41(B) is black\n", 30,
                 "    8(R) is an outer child of\n        19(R); the uncle 41(B)\n"
                 "        is black\n"},
        WrapCase{"EachLineOnItsOwn", "a b c d\n  e f g h\n", 5,
                 "a b c\n    d\n  e f\n      g\n"
                 "      h\n"},
        WrapCase{"AWordWiderThanTheRoomStandsAlone", "see 1234567890 here\n", 8,
                 "see\n    1234567890\n    here\n"},
        WrapCase{"SpacesWithinKeptAndAtABreakDropped", "a  b    c\n", 6, "a  b\n    c\n"},
        WrapCase{"ACharacterIsAColumn", "x ——— y\n", 7, "x ——— y\n"},
        WrapCase{"ACharacterIsAColumnWhenBreaking", "x ——— y z\n", 7, "x ——— y\n    z\n"},
        WrapCase{"SpacesAtTheEndCountForNothing", "a b   \n", 3, "a b\n"},
        WrapCase{"BlankLinesStay", "\n  \nab\n", 1, "\n  \nab\n"},
        WrapCase{"NoNewlineAtTheEndStaysSo", "one two", 4, "one\n    two"},
        WrapCase{"NothingToWrap", "", 10, ""}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

std::size_t columns(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0U) == 0x80U ? 0 : 1;
    }
    return count;
}

std::vector<std::string> split(std::string_view text, char at)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t end = text.find(at); end != std::string_view::npos;
         start = end + 1, end = text.find(at, start)) {
        pieces.emplace_back(text.substr(start, end - start));
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::string> words_of(std::string_view line)
{
    std::vector<std::string> words;
    for (std::string& word : split(line, ' ')) {
        if (!word.empty()) {
            words.push_back(std::move(word));
        }
    }
    return words;
}

// Random lines of random words (some of characters wider than a byte),
// each at one of the trace's indentations, at every width: each line comes
// out as lines no wider than the width, but for a line of one word too
// wide; the first at the line's indentation, the rest CONTINUED_INDENT
// further; and together they hold the line's words in order.
TEST(FitToWidth, KeepsEveryWordInOrderAndEachLineWithinTheWidth)
{
    const std::vector<std::string> vocabulary = {"a",      "of", "the", "4(R)",      "grandparent",
                                                 "19(B);", "——", "é",   "1,000,000", "x"};
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        const std::size_t indent = 2 * (random() % 4);
        std::string line(indent, ' ');
        const std::size_t count = 1 + random() % 25;
        for (std::size_t i = 0; i < count; ++i) {
            line += (i == 0 ? "" : std::string(1 + random() % 2, ' '));
            line += vocabulary[random() % vocabulary.size()];
        }
        const std::size_t width = 1 + random() % 90;
        const std::string fitted = fit_to_width(line + "\n", width);
        ASSERT_EQ(fitted.back(), '\n');
        const std::vector<std::string> lines = split(fitted.substr(0, fitted.size() - 1), '\n');
        std::vector<std::string> words;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& piece = lines[i];
            const std::size_t own = i == 0 ? indent : indent + CONTINUED_INDENT;
            ASSERT_EQ(piece.find_first_not_of(' '), own) << line << " at " << width;
            const std::vector<std::string> held = words_of(piece);
            EXPECT_TRUE(columns(piece) <= width || held.size() == 1)
                << line << " at " << width << ": " << piece;
            words.insert(words.end(), held.begin(), held.end());
        }
        EXPECT_EQ(words, words_of(line)) << line << " at " << width;
        if (columns(line) <= width) {
            EXPECT_EQ(fitted, line + "\n");
        }
    }
}

} // namespace
