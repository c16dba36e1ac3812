// Two pictures side by side: columns counted as a terminal shows them, the
// two layouts and where one gives way to the other, and the pictures of
// the demonstration's first removal kept line for line.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compare_support.h"
#include "show/side_by_side.h"

namespace {

using rbshell::columns_of;
using rbshell::side_by_side;

TEST(Columns, CountCharactersNotBytesAndSkipColourCodes)
{
    struct Case {
        std::string text;
        std::size_t columns;
    };
    const std::vector<Case> cases{
        {"", 0},
        {"7(B)", 4},
        {"———", 3}, // three em dashes, nine bytes
        {"   |    `——— 1(R)", 17},
        {"\x1b[31m7(R)\x1b[0m", 4},
        {"\x1b[1;31m", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(columns_of(c.text), c.columns) << c.text;
    }
}

const std::string ONE = "——— 7(B)\n";                                 // 8 columns
const std::string THREE = "    .——— 3(R)\n——— 2(B)\n    `——— 1(R)\n"; // 13 columns

TEST(SideBySide, TwoColumnsWhenBothFit)
{
    // The left column is "——— 7(B)", 8 wide, and the gap of 4.
    EXPECT_EQ(side_by_side(ONE, THREE, 80), "variant     textbook\n"
                                            "——— 7(B)        .——— 3(R)\n"
                                            "            ——— 2(B)\n"
                                            "                `——— 1(R)\n");
    // The longer picture on the left: no blanks after its last lines.
    EXPECT_EQ(side_by_side(THREE, ONE, 80), "variant          textbook\n"
                                            "    .——— 3(R)    ——— 7(B)\n"
                                            "——— 2(B)\n"
                                            "    `——— 1(R)\n");
}

TEST(SideBySide, OneAboveTheOtherWhenTheyDoNotFit)
{
    const std::string stacked = "variant\n"
                                "——— 7(B)\n"
                                "\n"
                                "textbook\n"
                                "    .——— 3(R)\n"
                                "——— 2(B)\n"
                                "    `——— 1(R)\n";
    // 8 + 4 + 13 columns: 25 fit, 24 do not, whatever the bytes.
    EXPECT_EQ(side_by_side(ONE, THREE, 25).find('\n'), std::string("variant     textbook").size());
    EXPECT_EQ(side_by_side(ONE, THREE, 24), stacked);
    EXPECT_EQ(side_by_side(ONE, THREE, 0), stacked);
}

TEST(SideBySide, EmptyTreesAndALastLineWithoutItsNewline)
{
    EXPECT_EQ(side_by_side("", "", 80), "variant    textbook\n");
    EXPECT_EQ(side_by_side("——— 7(B)", "", 80), "variant     textbook\n——— 7(B)\n");
}

// Each line is the variant's line, blanks up to the one column where every
// textbook line starts, and the textbook's line.
TEST(SideBySide, KeepsBothPicturesLineForLine)
{
    RB variant;
    Textbook textbook;
    for (const int key : {41, 38, 31, 12, 19, 8}) {
        insert_key(variant, key);
        insert_key(textbook, key);
    }
    remove_key(variant, 12);
    removal_text(textbook, 12);
    const std::string left = "variant\n" + picture(variant);
    const std::string right = "textbook\n" + picture(textbook);
    const std::vector<std::string> lefts = lines_of(left);
    const std::vector<std::string> rights = lines_of(right);
    const std::vector<std::string> both =
        lines_of(side_by_side(picture(variant), picture(textbook), 80));
    ASSERT_EQ(both.size(), lefts.size());
    ASSERT_EQ(rights.size(), lefts.size());
    // The lines without their newlines, then the column of the right ones.
    const auto bare = [](const std::string& line) { return line.substr(0, line.size() - 1); };
    std::size_t column = 0;
    for (const std::string& line : lefts) {
        column = std::max(column, columns_of(bare(line)));
    }
    column += rbshell::COLUMN_GAP;
    for (std::size_t i = 0; i < both.size(); ++i) {
        const std::string& line = lefts[i];
        EXPECT_EQ(both[i],
                  bare(line) + std::string(column - columns_of(bare(line)), ' ') + rights[i]);
    }
}

} // namespace
