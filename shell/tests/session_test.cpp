// The session's commands, run line by line as the terminal program runs
// them, checked against the reference tree (pictures, node reports) and
// against short texts where the shell's own words are the point.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Survey.h"
#include "session_support.h"
#include "show/fit_to_width.h"

namespace {

using shell_test::path_lines;
using shell_test::path_pair_lines;
using shell_test::quiet_options;
using shell_test::reference_picture;
using shell_test::run_lines;

// The shell's own lines as a session shows them where nothing says how
// wide the screen is.
std::string fitted(const std::string& text)
{
    return rbshell::fit_to_width(text, rbshell::DEFAULT_WIDTH);
}

struct Printed {
    std::string output;
    std::vector<std::string> errors;
};

// Runs the lines of `script` (one command a line) and gathers what they
// printed and the errors, in order.
Printed run_script(rbshell::Session& session, const std::string& script)
{
    Printed run;
    std::istringstream lines(script);
    std::string line;
    std::size_t number = 0;
    while (std::getline(lines, line)) {
        const rbshell::Result result = session.run(line, rbshell::RunOptions{++number});
        run.output += result.output;
        run.errors.insert(run.errors.end(), result.errors.begin(), result.errors.end());
    }
    return run;
}

Printed run_quiet(const std::string& script)
{
    rbshell::Session session(quiet_options());
    return run_script(session, script);
}

// What the reference tree prints for a script of `i K`, `r K` and `p`.
class Reference {
public:
    Reference& insert(int key)
    {
        tree.ins(tree.get_root(), new Node(key));
        return *this;
    }
    Reference& remove(int key)
    {
        text += removal_text(tree, key);
        return *this;
    }
    Reference& print()
    {
        text += picture(tree);
        return *this;
    }
    reference::Tree tree;
    std::string text;
};

// Quiet scripts of insert, remove and print print exactly what the tree
// prints for the same calls: pictures and absent-key lines, nothing else.
TEST(Quiet, ScriptPrintsTheLibrarysBytes)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> key(-20, 20);
        std::uniform_int_distribution<int> action(0, 9);
        std::string script;
        Reference expected;
        for (int i = 0; i < 150; ++i) {
            const int a = action(random);
            const int k = key(random);
            if (a < 5) {
                script += "insert " + std::to_string(k) + "\n";
                expected.insert(k);
            } else if (a < 9) {
                script += "remove " + std::to_string(k) + "\n";
                expected.remove(k);
            } else {
                script += "print\n";
                expected.print();
            }
        }
        script += "print\n";
        expected.print();
        const Printed run = run_quiet(script);
        EXPECT_TRUE(run.errors.empty());
        EXPECT_EQ(run.output, expected.text) << "seed " << seed;
    }
}

struct Case {
    const char* name;
    const char* script;
    std::string output;
};

// What the reference tree prints for removing `removed` after inserting
// `inserted`, followed by its picture.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): inserted before removed, as they run.
std::string drawn(std::initializer_list<int> inserted, std::initializer_list<int> removed = {})
{
    Reference tree;
    for (const int key : inserted) {
        tree.insert(key);
    }
    for (const int key : removed) {
        tree.remove(key);
    }
    return tree.print().text;
}

// Scripts with the pictures and reports they print, the pictures drawn by
// the reference tree.
TEST(Commands, PrintAndReportsAsTheTreeDrawsThem)
{
    const std::string absent = ABSENT_KEY_LINE;
    const std::vector<Case> cases{
        {"ranges ascend and descend", "insert 1..4 9..7\nprint", drawn({1, 2, 3, 4, 9, 8, 7})},
        {"several keys and ranges", "insert -3 5..6 -1\nprint", drawn({-3, 5, 6, -1})},
        {"equal keys", "insert 5 5 5\nprint", drawn({5, 5, 5})},
        {"remove a root with two children", "insert 9 12 15 28 10\nremove 12\nprint",
         drawn({9, 12, 15, 28, 10}, {12})},
        {"absent key in a tree", "insert 10 20 30 40 50 60\nremove 25\nprint",
         drawn({10, 20, 30, 40, 50, 60}, {25})},
        {"absent key in an empty tree", "remove 3", absent},
        {"an empty tree prints nothing", "print", ""},
        {"report of the root", "insert 2 1 3\nreport 2",
         "Node:\n   Value: 2\n   Color: black\n   Parent: NULL\n   Left Child: 1\n"
         "   Right Child: 3\n"},
        {"report of a negative key", "insert -4 -8\nreport -8",
         "Node:\n   Value: -8\n   Color: red\n   Parent: -4\n   Left Child: NULL\n"
         "   Right Child: NULL\n"},
        {"report of an absent key", "insert 2\nreport 7", "no node holds 7\n"},
        {"blank lines, comments, CRLF",
         "\n   \t\n# nothing\ninsert 2 # a comment\r\ninsert 1\r\nprint", drawn({2, 1})},
        {"quit ends nothing by itself", "insert 1\nquit", ""},
    };
    for (const Case& c : cases) {
        const Printed run = run_quiet(c.script);
        EXPECT_TRUE(run.errors.empty()) << c.name << ": " << run.errors.front();
        EXPECT_EQ(run.output, c.output) << c.name;
    }
}

// `check` on trees whose rules hold and on trees where removal has broken
// them, each with its witness.
TEST(Commands, CheckNamesWhatHoldsAndWhereItFails)
{
    const std::vector<Case> cases{
        {"empty", "check",
         "the tree is empty: every rule holds\nsize 0, no root, so no height or mean depth\n"},
        {"one node", "insert 7\ncheck",
         "root is black: yes\nno red node has a red child: yes\n"
         "every path down meets as many black nodes: yes, 1\n"
         "size 1, height 0, mean depth 0.00\n"},
        {"1 to 7", "insert 1..7\ncheck",
         "root is black: yes\nno red node has a red child: yes\n"
         "every path down meets as many black nodes: yes, 2\n"
         "size 7, height 3, mean depth 1.71\n"},
        // Removal never repairs: after the path pattern 6 is the root, 8 its
        // red right child, and 4 and 2 hang down its left, all black.
        {"the path pattern",
         "insert 1 2\nremove 1\ninsert 3 4\nremove 3\ninsert 5 6\nremove 5\n"
         "insert 7 8\nremove 7\ncheck",
         "root is black: yes\nno red node has a red child: yes\n"
         "every path down meets as many black nodes: no, 1 on the path that ends left of 8, 3 on "
         "the one that ends left of 2\n"
         "size 4, height 2, mean depth 1.00\n"},
        {"red pair after removals", "insert 1 2 3 6 7 5 4 8\nremove 2\ncheck",
         "root is black: yes\nno red node has a red child: no, 1 pair: 6(R) above 5(R)\n"
         "every path down meets as many black nodes: no, 2 on the path that ends left of 4, 3 on "
         "the one that ends left of 7\n"
         "size 7, height 4, mean depth 2.00\n"},
        // A path's count is the root's black-height along it: the root not
        // counted, the empty leaf counted. Under the red root 2 the path
        // that ends left of 1 meets 1(B) and its empty leaf, the one that
        // ends left of 3 only its empty leaf.
        {"red root in a try", "insert 2 1 3\ntry insert 4\ncolour 2 red\ncolour 1 black\ncheck",
         "insert 4: linked 4 as the right child of 3, coloured red\n"
         "your turn: rotate left K, rotate right K, colour K red|black, back, done, or done keep "
         "to go on from your tree\n"
         "2 made red\n1 made black\n"
         "root is black: no, the root 2(R) is red\n"
         "no red node has a red child: no, 2 pairs, such as 2(R) above 3(R)\n"
         "every path down meets as many black nodes: no, 1 on the path that ends left of 3, 2 on "
         "the one that ends left of 1\n"
         "size 4, height 2, mean depth 1.00\n"},
    };
    for (const Case& c : cases) {
        const Printed run = run_quiet(c.script);
        EXPECT_TRUE(run.errors.empty()) << c.name;
        EXPECT_EQ(run.output, fitted(c.output)) << c.name;
    }
}

struct BadLine {
    const char* line;
    const char* message;
};

// A bad word anywhere in a line gets one message naming it, and the line
// changes nothing: the tree prints as before and undo has nothing new.
TEST(Errors, BadLinesAreNamedAndChangeNothing)
{
    const std::vector<BadLine> cases{
        {"isnert 5", "line 2: unknown command \"isnert\"; did you mean \"insert\"?"},
        {"prnt", "line 2: unknown command \"prnt\"; did you mean \"print\"?"},
        {"xyzzy 1", "line 2: unknown command \"xyzzy\"; type help for the commands"},
        {"INSERT 5",
         "line 2: unknown command \"INSERT\"; commands are lower case: did you mean \"insert\"?"},
        {"Print", "line 2: unknown command \"Print\"; commands are lower case: did you mean "
                  "\"print\"?"},
        {"del 5", "line 2: unknown command \"del\"; did you mean \"remove\"?"},
        {"Exit", "line 2: unknown command \"Exit\"; did you mean \"quit\"?"},
        {"anda", "line 2: unknown command \"anda\" (the nearest: \"undo\"); type help for the "
                 "commands"},
        {"udno", "line 2: unknown command \"udno\"; did you mean \"undo\"?"},
        {"CLEAR",
         "line 2: unknown command \"CLEAR\"; commands are lower case: did you mean \"clear\"?"},
        // A long word two edits from a command is taken for a slip.
        {"remxvx 3", "line 2: unknown command \"remxvx\"; did you mean \"remove\"?"},
        {"inesrt 5", "line 2: unknown command \"inesrt\"; did you mean \"insert\"?"},
        {"pit", "line 2: unknown command \"pit\" (the nearest: \"print\" or \"quit\"); type "
                "help for the commands"},
        {"insert 4 1.5",
         "line 2: expected a key (a whole decimal number such as 42 or -7), found \"1.5\""},
        {"insert 0x10",
         "line 2: expected a key (a whole decimal number such as 42 or -7), found \"0x10\""},
        {"remove abc",
         "line 2: expected a key (a whole decimal number such as 42 or -7), found \"abc\""},
        {"insert +5",
         "line 2: expected a key (a whole decimal number such as 42 or -7), found \"+5\""},
        {"insert 4 2147483648",
         "line 2: \"2147483648\" is outside the keys' range, -2147483648 to 2147483647"},
        {"insert -2147483649",
         "line 2: \"-2147483649\" is outside the keys' range, -2147483648 to 2147483647"},
        {"insert 1..",
         "line 2: expected a range A..B of two whole numbers, such as 1..10, found \"1..\""},
        {"insert ..3",
         "line 2: expected a range A..B of two whole numbers, such as 1..10, found \"..3\""},
        {"remove 1..2..3",
         "line 2: expected a range A..B of two whole numbers, such as 1..10, found \"1..2..3\""},
        {"insert 0..3000000000",
         "line 2: the range \"0..3000000000\" goes outside the keys' range, -2147483648 to "
         "2147483647"},
        {"insert", "line 2: insert needs at least one key, such as insert 5 or insert 1..10"},
        {"remove # nothing",
         "line 2: remove needs at least one key, such as remove 5 or remove 1..10"},
        {"steps", "line 2: steps needs on or off"},
        {"steps maybe", "line 2: steps takes on or off, found \"maybe\""},
        {"print 3", "line 2: print takes 234 or nothing, found \"3\""},
        {"print 234 234", "line 2: print takes nothing after it, found \"234\""},
        {"view", "line 2: view needs rb, 234 or both"},
        {"view 2-3-4", "line 2: view takes rb, 234 or both, found \"2-3-4\""},
        {"view both rb", "line 2: view takes nothing after it, found \"rb\""},
        {"report", "line 2: report needs one key, such as report 5"},
        {"report 1..3",
         "line 2: expected a key (a whole decimal number such as 42 or -7), found \"1..3\""},
        {"report 1 2", "line 2: report takes nothing after it, found \"2\""},
        {"random", "line 2: random needs a number of keys, 1 to 1000000"},
        {"random 0", "line 2: random takes a number of keys from 1 to 1000000, found \"0\""},
        {"random 1000001",
         "line 2: random takes a number of keys from 1 to 1000000, found \"1000001\""},
        {"random 5 -1",
         "line 2: a seed is a whole number from 0 to 18446744073709551615, found \"-1\""},
        {"insert 1..1000001",
         "line 2: insert names more than 1,000,000 keys; one command may name at most 1,000,000"},
        {"remove 1..500000 500001..1000001",
         "line 2: remove names more than 1,000,000 keys; one command may name at most 1,000,000"},
        {"insert \x01\xff\xc3(", "line 2: expected a key (a whole decimal number such as 42 or "
                                 "-7), found \"\\x01\\xff\\xc3(\""},
        {"insert 1 \"\\", "line 2: expected a key (a whole decimal number such as 42 or -7), "
                          "found \"\\x22\\x5c\""},
        {"insert -",
         "line 2: expected a key (a whole decimal number such as 42 or -7), found \"-\""},
        {"remove 4 --4",
         "line 2: expected a key (a whole decimal number such as 42 or -7), found \"--4\""},
        // A range with both ends wrong: not whole numbers comes first.
        {"insert a..b",
         "line 2: expected a range A..B of two whole numbers, such as 1..10, found \"a..b\""},
        {"insert x..3000000000", "line 2: expected a range A..B of two whole numbers, such as "
                                 "1..10, found \"x..3000000000\""},
        {"insert 3000000000..x", "line 2: expected a range A..B of two whole numbers, such as "
                                 "1..10, found \"3000000000..x\""},
        {"insert 3000000000..-3000000000",
         "line 2: the range \"3000000000..-3000000000\" goes outside the keys' range, "
         "-2147483648 to 2147483647"},
        // DEL and the other control bytes are shown escaped, never raw.
        {"insert \x7f", "line 2: expected a key (a whole decimal number such as 42 or -7), "
                        "found \"\\x7f\""},
        {"insert 5\x1b[2J", "line 2: expected a key (a whole decimal number such as 42 or -7), "
                            "found \"5\\x1b[2J\""},
        {"remove \b\r\n", "line 2: expected a key (a whole decimal number such as 42 or -7), "
                          "found \"\\x08\\x0d\\x0a\""},
        {"random 5 x",
         "line 2: a seed is a whole number from 0 to 18446744073709551615, found \"x\""},
        {"random 5 18446744073709551616", "line 2: a seed is a whole number from 0 to "
                                          "18446744073709551615, found \"18446744073709551616\""},
        {"insert 1234567890123456789012345678901234567890123456789",
         "line 2: \"1234567890123456789012345678901234567890...\" is outside the keys' range, "
         "-2147483648 to 2147483647"},
    };
    for (const BadLine& c : cases) {
        rbshell::Session session(quiet_options());
        session.run("insert 10 20 30", rbshell::RunOptions{1});
        const std::string before = picture(session.tree());
        const rbshell::Result result = session.run(c.line, rbshell::RunOptions{2});
        ASSERT_EQ(result.errors.size(), 1U) << c.line;
        EXPECT_EQ(result.errors.front(), c.message);
        EXPECT_EQ(result.output, "") << c.line;
        EXPECT_FALSE(result.changed) << c.line;
        EXPECT_EQ(picture(session.tree()), before) << c.line;
        EXPECT_EQ(session.undo_depth(), 1U) << c.line;
    }
}

// Keys read as the numbers they spell, whatever their length and wherever
// the word stops.
TEST(Commands, KeysReadAsTheNumbersTheySpell)
{
    struct Case {
        std::string line;
        std::vector<std::int32_t> keys; // none: the line is refused
    };
    std::vector<Case> cases{
        {"insert 12345678 -12345678 123456789", {12345678, -12345678, 123456789}},
        {"insert 00000000 000000001 0000000000", {0, 1, 0}},
        {"insert 2147483647 -2147483648 99999999", {2147483647, -2147483647 - 1, 99999999}},
        {"remove 12345678#comment", {12345678}},
        {"remove 87654321\t12", {87654321, 12}},
        {"insert 123456780..123456789", {123456780}},
        {"insert 12345678a", {}},
        {"insert 1234567a", {}},
        {"insert 1234/678", {}},
        {"insert 1234:678", {}},
        {"insert 00000000000 -000000000007", {0, -7}},
    };
    std::mt19937 random(5);
    for (std::size_t length = 1; length <= 10; ++length) {
        for (int i = 0; i < 50; ++i) {
            std::string digits;
            for (std::size_t d = 0; d < length; ++d) {
                digits += static_cast<char>('0' + random() % 10);
            }
            const long long value = std::stoll(digits);
            const bool fits = value <= 2147483647LL;
            std::string line = "insert ";
            line += digits;
            line += " -";
            line += digits;
            cases.push_back(
                {line, fits ? std::vector<std::int32_t>{static_cast<std::int32_t>(value),
                                                        static_cast<std::int32_t>(-value)}
                            : std::vector<std::int32_t>{}});
        }
    }
    for (const Case& c : cases) {
        rbshell::Command command;
        std::string error;
        const bool read = rbshell::read_command(c.line, command, error);
        ASSERT_EQ(read, !c.keys.empty()) << c.line << ": " << error;
        if (!read) {
            continue;
        }
        std::vector<std::int32_t> firsts;
        for (const rbshell::KeyRange& range : command.keys) {
            firsts.push_back(range.first);
        }
        EXPECT_EQ(firsts, c.keys) << c.line;
    }
}

// A line with a NUL byte in it is one line like any other.
TEST(Errors, NulBytesAreJustBadWords)
{
    rbshell::Session session;
    const rbshell::Result result = session.run(std::string("insert 1\0 2", 11));
    ASSERT_EQ(result.errors.size(), 1U);
    EXPECT_EQ(result.errors.front(),
              "expected a key (a whole decimal number such as 42 or -7), found \"1\\x00\"");
    EXPECT_EQ(session.size(), 0U);
}

// A command shows the first ten lines for absent keys, then counts the
// rest in one line; the keys it found are removed all the same.
TEST(Commands, AbsentKeysPastTenAreCounted)
{
    struct Absent {
        const char* line;
        std::size_t lines; // absent-key lines shown
        const char* rest;  // the line that counts the rest, if any
        std::size_t left;  // keys left of 1..5
    };
    const std::vector<Absent> cases{
        {"remove 9", 1, "", 5},
        {"remove 6..15", 10, "", 5},
        {"remove 6..16", 10, "(and 1 more key was not in the tree)\n", 5},
        {"remove 1..30", 10, "(and 15 more keys were not in the tree)\n", 0},
        {"remove 30..1", 10, "(and 15 more keys were not in the tree)\n", 0},
        {"remove 6..20 3", 10, "(and 5 more keys were not in the tree)\n", 4},
    };
    for (const Absent& c : cases) {
        rbshell::Session session(quiet_options());
        session.run("insert 1..5");
        std::string expected;
        for (std::size_t i = 0; i < c.lines; ++i) {
            expected += ABSENT_KEY_LINE;
        }
        EXPECT_EQ(session.run(c.line).output, expected + c.rest) << c.line;
        EXPECT_EQ(session.size(), c.left) << c.line;
    }
}

// The line that stands for the picture of a tree of `size` keys, more than
// are drawn after a change and few enough for print to draw some trees.
std::string may_be_drawn(int size)
{
    return fitted(std::to_string(size) +
                  " keys: print draws them while the picture fits in 64 MiB, about 4 bytes a key "
                  "for each level of depth\n");
}

// After every change the tree is drawn, or summed up in one line once it is
// larger than a screen; a line that changes nothing draws nothing.
TEST(Pictures, DrawnAfterEveryChange)
{
    rbshell::Session session;
    EXPECT_EQ(session.run("insert 2 1 3").output, drawn({2, 1, 3}));
    EXPECT_EQ(session.run("report 1").output.substr(0, 5), "Node:");
    EXPECT_EQ(session.run("remove 2").output, drawn({2, 1, 3}, {2}));
    EXPECT_EQ(session.run("remove 2 3 1").output, ABSENT_KEY_LINE + "the tree is empty\n");
    EXPECT_EQ(session.run("insert 1..101").output, may_be_drawn(101));
    std::vector<int> keys(101);
    std::iota(keys.begin(), keys.end(), 1);
    EXPECT_EQ(session.run("print").output, reference_picture(keys));
}

// Up to a hundred keys the tree is drawn after a change; one more, and it
// is summed up in a line.
TEST(Pictures, DrawnUpToAHundredKeys)
{
    for (const int size : {99, 100, 101}) {
        rbshell::Session session;
        const std::string output = session.run("insert 1.." + std::to_string(size)).output;
        std::vector<int> keys(static_cast<std::size_t>(size));
        std::iota(keys.begin(), keys.end(), 1);
        EXPECT_EQ(output, size <= 100 ? reference_picture(keys) : may_be_drawn(size))
            << size << " keys";
    }
}

// The line that stands for a large tree's picture tells whether print can
// draw it without looking at the tree: 775,034 keys are the fewest whose
// every tree makes a picture past 64 MiB (every level full but the last,
// every key one digit), and print then refuses the tree it has.
TEST(Pictures, TheSummarySaysWhetherPrintCanDrawTheTree)
{
    rbshell::Session session;
    EXPECT_EQ(session.run("insert 1..775033").output, may_be_drawn(775033));
    EXPECT_EQ(session.run("insert 1").output,
              fitted("775034 keys: too many for print, as any tree this size makes a picture "
                     "over 64 MiB; check and report K work at any size\n"));
    EXPECT_EQ(session.run("print").errors.size(), 1U);
    EXPECT_EQ(session.run("remove 1").output, may_be_drawn(775033));
}

// With colour, the keys and tags of red nodes are red and nothing else
// changes: taking the codes out gives the library's bytes.
TEST(Pictures, ColourOnlyPaintsRedNodes)
{
    rbshell::Options options;
    options.color = true;
    rbshell::Session session(options);
    const std::string painted = session.run("insert 2 1 3").output;
    EXPECT_EQ(painted, "    .——— \x1b[31m3(R)\x1b[0m\n——— 2(B)\n    `——— \x1b[31m1(R)\x1b[0m\n");
}

// `random` says its seed, and the same seed gives the same tree.
TEST(Commands, RandomGivesItsSeedAndRepeats)
{
    rbshell::Session first(quiet_options());
    const std::string said = first.run("random 50").output;
    ASSERT_EQ(said.rfind("random 50 ", 0), 0U) << said;
    const std::string seed = said.substr(10, said.find(':') - 10);
    rbshell::Session second(quiet_options());
    EXPECT_EQ(second.run("random 50 " + seed).output, said);
    EXPECT_EQ(picture(second.tree()), picture(first.tree()));
    EXPECT_EQ(first.size(), 50U);
    EXPECT_EQ(second.run("random 3 7").output, "random 3 7: keys from 0 to 99\n");
}

// Each line comes back as a record should keep it: as typed, or a seedless
// `random` with the seed it used, so that the kept lines give the same tree.
TEST(Commands, LinesComeBackAsARecordKeepsThem)
{
    rbshell::Session first(quiet_options());
    EXPECT_EQ(first.run("insert 5  7 # two keys").kept_line, "insert 5  7 # two keys");
    EXPECT_EQ(first.run("random 9 4").kept_line, "random 9 4");
    EXPECT_EQ(first.run("insert x").kept_line, "insert x");
    const std::string kept = first.run("random 20").kept_line;
    ASSERT_EQ(kept.rfind("random 20 ", 0), 0U) << kept;
    rbshell::Session second(quiet_options());
    for (const char* line : {"insert 5 7", "random 9 4", kept.c_str()}) {
        second.run(line);
    }
    EXPECT_EQ(picture(second.tree()), picture(first.tree()));
}

// A line's steps can be kept for that line alone; they reach the output
// only with `steps on`.
TEST(Commands, StepsRecordedForOneLineStayOutOfTheOutput)
{
    rbshell::Session session(quiet_options());
    rbshell::RunOptions record;
    record.record_steps = true;
    const rbshell::Result recorded = session.run("insert 2 1", record);
    EXPECT_FALSE(recorded.steps.empty());
    EXPECT_EQ(recorded.output, "");
    EXPECT_TRUE(session.run("insert 3").steps.empty());
    session.run("steps on");
    const rbshell::Result shown = session.run("insert 4", record);
    EXPECT_FALSE(shown.steps.empty());
    EXPECT_EQ(shown.output.rfind("insert 4\n", 0), 0U) << shown.output;
}

// The pictures of every state a script went through, from the reference.
std::vector<std::string> states_of(const std::vector<std::string>& lines)
{
    rbshell::Session session(quiet_options());
    std::vector<std::string> states{""};
    for (const std::string& line : lines) {
        const rbshell::Result result = session.run(line);
        if (result.changed) {
            states.push_back(picture(session.tree()));
        }
    }
    return states;
}

// Undo takes back one command at a time, back to the empty tree, over
// enough work that it must rebuild from several copies of the tree.
TEST(Undo, StepsBackThroughEveryState)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> key(0, 3000);
    std::vector<std::string> lines;
    for (int i = 0; i < 900; ++i) {
        const int k = key(random);
        lines.push_back((i % 3 == 2 ? "remove " : "insert ") + std::to_string(k) + " " +
                        std::to_string(k + 7) + ".." + std::to_string(k + 1));
    }
    lines.insert(lines.begin() + 300, "clear");
    lines.insert(lines.begin() + 500, "random 40 9");
    const std::vector<std::string> states = states_of(lines);

    rbshell::Session session(quiet_options());
    for (const std::string& line : lines) {
        session.run(line);
    }
    ASSERT_EQ(session.undo_depth(), states.size() - 1);
    for (std::size_t state = states.size() - 1; state > 0; --state) {
        const rbshell::Result result = session.run("undo");
        ASSERT_TRUE(result.changed);
        ASSERT_EQ(picture(session.tree()), states[state - 1]) << "state " << state - 1;
        ASSERT_EQ(link_fault(session.tree()), "") << "state " << state - 1;
    }
    EXPECT_EQ(session.run("undo").output, "nothing to undo\n");
    // Undo and new commands mix: the history goes on from where undo left it.
    session.run("insert 5 6");
    session.run("insert 7");
    session.run("undo");
    EXPECT_EQ(picture(session.tree()), drawn({5, 6}));
}

// The history keeps the last 1,000 commands that changed the tree.
TEST(Undo, ReachesBackAThousandCommands)
{
    rbshell::Session session(quiet_options());
    std::vector<std::string> states;
    for (int key = 0; key < 1200; ++key) {
        states.push_back(picture(session.tree()));
        session.run("insert " + std::to_string(key));
    }
    EXPECT_EQ(session.undo_depth(), 1000U);
    for (int i = 0; i < 1000; ++i) {
        session.run("undo");
    }
    EXPECT_EQ(picture(session.tree()), states[200]);
    EXPECT_EQ(session.run("undo").output, "nothing to undo\n");
    EXPECT_EQ(session.size(), 200U);
}

// The pictures of the last `keep` + 1 trees a fresh session passes through
// on `lines`, oldest first.
std::vector<std::string> last_states(const std::vector<std::string>& lines, std::size_t keep)
{
    rbshell::Session session(quiet_options());
    std::vector<std::string> states;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + keep >= lines.size()) {
            states.push_back(picture(session.tree()));
        }
        session.run(lines[i]);
    }
    states.push_back(picture(session.tree()));
    return states;
}

// Tens of thousands of one-key commands: the history gives its oldest
// commands and copies up again and again, undo cuts it back by hundreds of
// commands at a time, twice, and the commands after each undo must go on
// from where it left the history.
TEST(Undo, LongHistoriesStepBackExactly)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> key(0, 600);
    rbshell::Session session(quiet_options());
    std::vector<std::string> applied; // the lines that changed the tree
    const auto run_until = [&](std::size_t commands) {
        for (std::size_t i = 0; applied.size() < commands; ++i) {
            const std::string line =
                (i % 2 == 0 ? "insert " : "remove ") + std::to_string(key(random));
            if (session.run(line).changed) {
                applied.push_back(line);
            }
        }
    };
    const std::size_t back = 300;
    for (const std::size_t edge : {3 * 4096, 4 * 4096}) {
        run_until(edge + 100);
        const std::vector<std::string> states = last_states(applied, back);
        for (std::size_t i = 1; i <= back; ++i) {
            session.run("undo");
            ASSERT_EQ(picture(session.tree()), states[back - i]) << "edge " << edge;
            ASSERT_EQ(link_fault(session.tree()), "") << "edge " << edge;
        }
        applied.resize(applied.size() - back);
    }
    run_until(applied.size() + 1000);
    session.run("undo");
    EXPECT_EQ(picture(session.tree()), last_states(applied, 1).front());
}

// A command that would take the tree past its limit is refused whole.
TEST(Limits, TreeSizeIsBounded)
{
    rbshell::Session session(quiet_options());
    session.run("insert 1..1000000");
    session.run("insert -1000000..-1");
    ASSERT_EQ(session.size(), rbshell::MAX_TREE_SIZE);
    const rbshell::Result result = session.run("insert 0 0");
    ASSERT_EQ(result.errors.size(), 1U);
    EXPECT_EQ(result.errors.front(),
              "insert would take the tree past 2000000 keys (it holds 2000000); nothing done");
    EXPECT_EQ(session.size(), rbshell::MAX_TREE_SIZE);
    EXPECT_EQ(session.run("random 1").errors.size(), 1U);
}

// Help says first how this tree differs from the textbook's, with the
// smallest examples, then names every command and every limit, as the
// limits stand, and, with check, how a black-height is counted.
TEST(Commands, HelpFitsOneScreen)
{
    rbshell::Session session;
    const std::string help = session.run("help").output;
    EXPECT_LE(std::count(help.begin(), help.end(), '\n'), 24);
    EXPECT_EQ(help.rfind("This is not the textbook red-black tree", 0), 0U);
    const std::size_t commands = help.find("commands, one a line");
    for (const char* told : {"once per node the new key was compared with", "from black nodes",
                             "never repairs a lost black", "insert 1 2 3 6 7 5 4",
                             "insert 41 38 31 12 19 8, remove 12"}) {
        EXPECT_LT(help.find(told), commands) << told;
    }
    for (const char* word :
         {"insert", "remove", "print", "report", "check", "steps", "predict on|off",
          "try insert K, try remove K", "tree variant|textbook|both", "random", "undo", "clear",
          "help [TOPIC]", "export F FILE", "exercise", "next, answer, progress [reset]", "quit"}) {
        EXPECT_NE(help.find(word, commands), std::string::npos) << word;
    }
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LT(line.size(), 80U) << line;
    }
    const std::vector<std::string> limits{
        std::to_string(rbshell::MAX_KEYS_PER_COMMAND) + " keys a command",
        std::to_string(rbshell::MAX_TREE_SIZE) + " in the tree",
        "most " + std::to_string(rbshell::MAX_PICTURE_BYTES >> 20U) + " MiB",
        "up to " + std::to_string(rbshell::AUTO_PICTURE_LIMIT) + " keys",
        "back " + std::to_string(rbshell::UNDO_COMMANDS) + " commands",
        "fits in " + std::to_string(rbshell::UNDO_BYTES >> 20U) + " MiB",
        "after " + std::to_string(rbshell::MAX_TRACED_STEPS) + " lines"};
    for (const std::string& limit : limits) {
        EXPECT_NE(help.find(limit), std::string::npos) << limit;
    }
    EXPECT_NE(help.find("check         rules, size, height; black-heights count the NIL, not the "
                        "node\n"),
              std::string::npos);
}

// An absent key changes the tree only if the passes on its search path do:
// undo then takes that removal back, and skips one that changed nothing.
TEST(Undo, AbsentKeysCountOnlyWhenThePassesChangeTheTree)
{
    rbshell::Session session(quiet_options());
    session.run("insert 10 20 30 40 50 60");
    const std::string built = picture(session.tree());
    rbshell::Result result = session.run("remove 25");
    EXPECT_TRUE(result.changed); // 30 rotated up
    Reference expected;
    for (const int key : {10, 20, 30, 40, 50, 60}) {
        expected.insert(key);
    }
    EXPECT_EQ(picture(session.tree()), picture(expected.remove(25).tree));
    const std::string rotated = picture(session.tree());
    result = session.run("remove 35");
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(picture(session.tree()), rotated);
    EXPECT_EQ(session.undo_depth(), 2U);
    session.run("undo");
    EXPECT_EQ(picture(session.tree()), built);
}

// A clear that found the tree empty changed nothing and is not kept: undo
// goes back past it, to the tree before the removal.
TEST(Undo, PassesOverCommandsThatLeftTheTreeAsItWas)
{
    rbshell::Session session(quiet_options());
    session.run("insert 4");
    session.run("remove 4");
    session.run("clear");
    EXPECT_EQ(session.run("undo").output, "undone; 1 more can be undone\n");
    EXPECT_EQ(picture(session.tree()), drawn({4}));
    EXPECT_EQ(session.run("undo").output, "undone; 0 more can be undone\n");
    EXPECT_EQ(session.run("undo").output, "nothing to undo\n");
}

// A removal of absent keys is a change exactly when its passes recolour or
// rotate, with pictures or without: in the tree of 10 to 60 the search for
// 25 ends below 30, whose pass rotates it up; searching for 25 again then
// changes nothing.
TEST(Undo, AbsentKeysCountWhenTheirPassesChangeTheTree)
{
    for (const bool quiet : {true, false}) {
        rbshell::Options options;
        options.quiet = quiet;
        rbshell::Session session(options);
        session.run("insert 10 20 30 40 50 60");
        const std::string built = picture(session.tree());
        EXPECT_TRUE(session.run("remove 25").changed) << "quiet " << quiet;
        EXPECT_FALSE(session.run("remove 25").changed) << "quiet " << quiet;
        EXPECT_EQ(session.undo_depth(), 2U) << "quiet " << quiet;
        session.run("undo");
        EXPECT_EQ(picture(session.tree()), built) << "quiet " << quiet;
        EXPECT_EQ(session.undo_depth(), 1U) << "quiet " << quiet;
    }
}

// Commands that leave the tree as it was are not kept for undo: a clear of
// an empty tree, a removal of an absent key whose passes change nothing,
// and a removal of absent keys whose passes put back what they did (in the
// tree below, the pass for 95 rotates 70 up, that for 55 rotates 60 back).
// The tree is still drawn after a command whose passes did something.
//         .--- 90(B)
//     .--- 70(R)
//    |   |    .--- 60(R)
//    |    `--- 60(B)
// --- 60(B)
//     `--- 20(B)
TEST(Undo, CommandsThatChangeNothingAreNotKept)
{
    rbshell::Session session;
    session.run("insert 1..5");
    const std::string five = picture(session.tree());
    session.run("clear");
    rbshell::Result result = session.run("clear");
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.output, "the tree is empty\n");
    EXPECT_EQ(session.undo_depth(), 2U);

    session.run("insert 60 20 70 90 60 60");
    const std::string built = picture(session.tree());
    result = session.run("remove 95 55");
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(picture(session.tree()), built);
    EXPECT_EQ(result.output, ABSENT_KEY_LINE + ABSENT_KEY_LINE + built);
    result = session.run("remove 10");
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.output, ABSENT_KEY_LINE);
    EXPECT_EQ(session.undo_depth(), 3U);

    EXPECT_EQ(session.run("undo").output, "undone; 2 more can be undone\nthe tree is empty\n");
    EXPECT_EQ(session.run("undo").output, "undone; 1 more can be undone\n" + five);
}

// A line changes the tree exactly when the tree after it is not the tree
// before it, whatever its passes did on the way: random scripts on small
// trees, with many removals of absent keys, one to four keys a line (one
// key alone is never watched: see removal_watch.h).
TEST(Undo, ChangedMeansTheTreeDiffers)
{
    std::mt19937 random(23);
    std::uniform_int_distribution<int> key(0, 30);
    std::uniform_int_distribution<int> count(1, 4);
    std::uniform_int_distribution<int> kind(0, 19);
    std::size_t unchanged_removals = 0;
    for (int run = 0; run < 120; ++run) {
        rbshell::Session session(quiet_options());
        for (int i = 0; i < 150; ++i) {
            const int k = kind(random);
            std::string line = k < 8 ? "insert" : k < 18 ? "remove" : k < 19 ? "clear" : "undo";
            for (int n = line == "insert" || line == "remove" ? count(random) : 0; n > 0; --n) {
                // Odd keys are never inserted, so most removals look for absent keys.
                line += " " + std::to_string(line == "insert" ? 2 * key(random) : key(random));
            }
            const std::string before = picture(session.tree());
            const std::size_t depth = session.undo_depth();
            const rbshell::Result result = session.run(line);
            const bool differs = picture(session.tree()) != before;
            ASSERT_EQ(result.changed, differs) << line << " on\n" << before;
            if (line != "undo") {
                EXPECT_EQ(session.undo_depth(),
                          std::min(depth + (differs ? 1 : 0), rbshell::UNDO_COMMANDS))
                    << line;
            }
            unchanged_removals += line[0] == 'r' && !differs ? 1 : 0;
        }
    }
    EXPECT_GT(unchanged_removals, 1000U);
}

// "nothing to undo" looks at nothing: it copies no node and runs no key,
// however large the tree.
TEST(Undo, NothingToUndoCostsNothing)
{
    rbshell::Session session(quiet_options());
    session.run("insert 1..5000");
    for (int key = 0; key < 1000; ++key) {
        session.run("insert " + std::to_string(-key));
    }
    for (int i = 0; i < 1000; ++i) {
        session.run("undo");
    }
    ASSERT_EQ(session.undo_depth(), 0U);
    const std::string before = picture(session.tree());
    const rbshell::Result result = session.run("undo");
    EXPECT_EQ(result.output, "nothing to undo\n");
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.cost.keys, 0U);
    EXPECT_EQ(result.cost.copied, 0U);
    EXPECT_EQ(result.cost.written, 0U);
    EXPECT_EQ(picture(session.tree()), before);
    EXPECT_EQ(session.size(), 5000U);
}

// An undo costs what the command it takes back cost: it runs no key and
// copies no node, and writes back exactly the writes the command made (a
// command that ran on a copy of the tree wrote none, and its undo is an
// exchange of trees).
void expect_undo_costs(const rbshell::Result& undone, const rbshell::Cost& command,
                       const std::string& where)
{
    EXPECT_EQ(undone.cost.keys, 0U) << where;
    EXPECT_EQ(undone.cost.copied, 0U) << where;
    EXPECT_EQ(undone.cost.written, command.written) << where;
}

// Thousands of commands that changed nothing lie between the last change
// and one undo, which goes straight past them.
TEST(Undo, OneUndoGoesPastCommandsThatChangedNothing)
{
    rbshell::Session session(quiet_options());
    session.run("insert 1..3000");
    const std::string built = picture(session.tree());
    const rbshell::Cost removal = session.run("remove 1..3000").cost;
    for (int i = 0; i < 3000; ++i) {
        session.run("clear");
        session.run("remove 7");
    }
    EXPECT_EQ(session.undo_depth(), 2U);
    const rbshell::Result result = session.run("undo");
    EXPECT_EQ(result.output, "undone; 1 more can be undone\n");
    EXPECT_EQ(picture(session.tree()), built);
    expect_undo_costs(result, removal, "undo");
}

// A script of commands of every size; after it, undo steps back all the
// way. The count undo gives is of undos that each change the tree, and
// every undo costs what its command cost.
TEST(Undo, EveryUndoChangesTheTreeWithinItsBound)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int> key(0, 8000);
    std::uniform_int_distribution<int> span(0, 1500);
    std::uniform_int_distribution<int> kind(0, 9);
    rbshell::Session session(quiet_options());
    std::vector<rbshell::Cost> costs; // of the commands kept, oldest first
    for (int i = 0; i < 300; ++i) {
        const std::size_t depth = session.undo_depth();
        const int first = key(random);
        const std::string range =
            std::to_string(first) + ".." + std::to_string(first + span(random));
        const int k = kind(random);
        std::string line;
        if (k < 4) {
            line = "insert " + range;
        } else if (k < 8) {
            line = "remove " + range + " " + std::to_string(key(random));
        } else if (k == 8) {
            line = "random " + std::to_string(span(random) + 1) + " " + std::to_string(i);
        } else {
            line = i % 3 == 0 ? "clear" : "remove " + std::to_string(key(random));
        }
        const rbshell::Result result = session.run(line);
        if (session.undo_depth() > depth) {
            costs.push_back(result.cost);
        }
    }
    const std::size_t depth = session.undo_depth();
    ASSERT_GT(depth, 200U);
    ASSERT_EQ(costs.size(), depth);
    for (std::size_t left = depth; left > 0; --left) {
        const std::string before = picture(session.tree());
        const rbshell::Result result = session.run("undo");
        const std::string where = "undo with " + std::to_string(left) + " left";
        ASSERT_EQ(result.output, "undone; " + std::to_string(left - 1) + " more can be undone\n")
            << where;
        EXPECT_TRUE(result.changed) << where;
        EXPECT_NE(picture(session.tree()), before) << where;
        expect_undo_costs(result, costs.at(left - 1), where);
    }
    EXPECT_EQ(session.run("undo").output, "nothing to undo\n");
}

// What one line shows of undo: the tree after it, how many commands undo
// can take back, whether the line changed the tree, what it cost, and for
// an undo what it said first.
struct UndoView {
    std::string tree;
    std::size_t depth = 0;
    bool changed = false;
    std::size_t keys = 0;
    std::size_t copied = 0;
    std::string said;
};

std::vector<UndoView> undo_views(const rbshell::Options& options, bool steps, bool record,
                                 const std::vector<std::string>& lines)
{
    rbshell::Session session(options);
    if (steps) {
        session.run("steps on");
    }
    rbshell::RunOptions how;
    how.record_steps = record;
    std::vector<UndoView> views;
    for (const std::string& line : lines) {
        const rbshell::Result result = session.run(line, how);
        const std::string said =
            line == "undo" ? result.output.substr(0, result.output.find('\n')) : "";
        views.push_back({picture(session.tree()), session.undo_depth(), result.changed,
                         result.cost.keys, result.cost.copied, said});
    }
    return views;
}

// The tree undo lands on, the count it gives and what it costs depend on
// the commands and the trees alone: pictures, colour and steps, shown or
// recorded, change none of them.
TEST(Undo, WhatUndoReachesDependsOnlyOnTheCommands)
{
    std::vector<std::string> lines{"insert 10 20 30 40 50 60",
                                   "remove 25",
                                   "remove 25",
                                   "undo",
                                   "clear",
                                   "clear",
                                   "undo",
                                   "undo",
                                   "clear",
                                   "insert 60 20 70 90 60 60",
                                   "remove 95 55",
                                   "remove 95",
                                   "undo",
                                   "random 40 3",
                                   "remove 0..30 95",
                                   "insert 1..50",
                                   "remove 25 26 27 1000"};
    for (int i = 0; i < 10; ++i) {
        lines.emplace_back("undo");
    }
    rbshell::Options pictures;
    rbshell::Options colour;
    colour.color = true;
    const std::vector<UndoView> quiet = undo_views(quiet_options(), false, false, lines);
    const std::vector<std::vector<UndoView>> others{
        undo_views(pictures, false, false, lines),
        undo_views(quiet_options(), true, false, lines),
        undo_views(quiet_options(), false, true, lines),
        undo_views(shell_test::tracing_options(), false, true, lines),
        undo_views(colour, true, true, lines),
    };
    for (std::size_t run = 0; run < others.size(); ++run) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const UndoView& a = quiet[i];
            const UndoView& b = others[run][i];
            const std::string where = "options " + std::to_string(run) + ", line " +
                                      std::to_string(i + 1) + ": " + lines[i];
            EXPECT_EQ(b.tree, a.tree) << where;
            EXPECT_EQ(b.depth, a.depth) << where;
            EXPECT_EQ(b.changed, a.changed) << where;
            EXPECT_EQ(b.keys, a.keys) << where;
            EXPECT_EQ(b.copied, a.copied) << where;
            EXPECT_EQ(b.said, a.said) << where;
        }
    }
}

// Undo keeps what it can of the commands within its bound on memory, and
// forgets the oldest past it. A removal of every key runs on a copy of the
// trees and keeps them whole as they were; an insertion into empty trees
// keeps the empty trees. So the removals fill the bound, and once they
// have, each new one pushes the oldest out; undo goes back through all that
// is kept, the trees as they were after each.
TEST(Undo, KeepsWhatFitsItsBoundOnMemory)
{
    rbshell::Session session(quiet_options());
    const std::string insert = "insert 1..1000000";
    const std::string remove = "remove 1..1000000";
    std::vector<std::size_t> depths;
    for (int i = 0; i < 14; ++i) {
        session.run(i % 2 == 0 ? insert : remove);
        depths.push_back(session.undo_depth());
    }
    // Both trees whole, a million keys each, several times over: more than
    // the bound holds, fewer than all fourteen commands.
    const std::size_t held = depths.back();
    EXPECT_LT(held, 14U);
    EXPECT_GE(held, 4U);
    // Once the bound is reached, each removal pushes out as much as it
    // brings.
    EXPECT_EQ(depths[13], depths[11]);
    for (std::size_t left = held; left > 0; --left) {
        const rbshell::Result undone = session.run("undo");
        EXPECT_EQ(undone.output, "undone; " + std::to_string(left - 1) + " more can be undone\n");
        // Undone, the commands alternate from the newest, a removal.
        EXPECT_EQ(session.size(), (held - left) % 2 == 0 ? 1000000U : 0U) << left;
    }
    EXPECT_EQ(session.run("undo").output, "nothing to undo\n");
}

// The largest count `random` takes is taken, and the keys are drawn from
// 0 to ten times the count, less one.
TEST(Commands, TheLargestRandomIsAccepted)
{
    rbshell::Session session(quiet_options());
    const rbshell::Result result = session.run("random 1000000 1");
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(result.output, "random 1000000 1: keys from 0 to 9999999\n");
    EXPECT_EQ(session.size(), rbshell::MAX_KEYS_PER_COMMAND);
}

// A seed belongs to its line: the next `random` without one draws a fresh
// seed, in the reader and in the session alike.
TEST(Commands, ASeedIsNotCarriedToTheNextRandom)
{
    rbshell::Command command;
    std::string error;
    ASSERT_TRUE(rbshell::read_command("random 5 7", command, error));
    EXPECT_TRUE(command.has_seed);
    ASSERT_TRUE(rbshell::read_command("random 5", command, error));
    EXPECT_FALSE(command.has_seed);
    EXPECT_EQ(command.seed, 0U);

    rbshell::Session session(quiet_options());
    session.run("random 5 7");
    const std::string next = session.run("random 5").kept_line;
    ASSERT_EQ(next.rfind("random 5 ", 0), 0U) << next;
    EXPECT_NE(next, "random 5 7");
}

// Which keys `random N SEED` draws, in order, is fixed for good: an address
// or a script that names a seed must give the same tree in every version.
// The seeds above 2^32 differ from small ones only in their high half, and
// undo rebuilds the tree by drawing them again.
TEST(Commands, RandomDrawsPinnedKeys)
{
    struct Drawn {
        const char* line;
        std::vector<int> keys;
    };
    const std::vector<Drawn> cases{
        {"random 8 1", {65, 19, 90, 35, 61, 48, 45, 33}},
        {"random 12 0", {55, 60, 79, 4, 67, 90, 113, 20, 59, 110, 1, 46}},
        {"random 6 4294967297", {67, 77, 56, 35, 81, 59}},
        {"random 5 18446744073709551615", {36, 69, 1, 42, 6}},
    };
    for (const Drawn& c : cases) {
        const std::string expected = reference_picture(c.keys);
        rbshell::Session session(quiet_options());
        session.run(c.line);
        EXPECT_EQ(picture(session.tree()), expected) << c.line;
        session.run("insert 1000");
        session.run("undo"); // from the empty tree, drawing the keys again
        EXPECT_EQ(picture(session.tree()), expected) << c.line << ", undone to";
    }
}

// The line of `check` about red pairs, for the tree a script leaves.
std::string red_pairs_line(const std::string& script)
{
    const std::string report = run_quiet(script + "\ncheck").output;
    const std::size_t start = report.find("no red node has a red child: ");
    return report.substr(start, report.find('\n', start) - start);
}

// With several red pairs, `check` names the first in its order: every node
// before its subtrees, the right subtree before the left, a node's left
// child before its right.
TEST(Commands, CheckNamesTheFirstRedPairInItsOrder)
{
    const std::vector<Case> cases{
        // A red node with two red children: its left child is named.
        //             .--- 14(B)
        //         .--- 13(R)
        //     .--- 11(R)
        //    |    `--- 6(R)
        // --- 4(B)
        //     `--- 2(B)
        {"left child before right", "insert 2 4 11 14 13 6 10\nremove 10",
         "no red node has a red child: no, 2 pairs, such as 11(R) above 6(R)"},
        // A pair in each subtree of the root: the right one, though deeper.
        //             .--- 14(B)
        //         .--- 13(R)
        //        |    `--- 10(R)
        //     .--- 9(B)
        //    |    `--- 6(R)
        // --- 5(B)
        //     `--- 4(R)
        //         `--- 1(R)
        {"right subtree first", "insert 5 14 1 4 2 13 10 6 9\nremove 2",
         "no red node has a red child: no, 2 pairs, such as 13(R) above 10(R)"},
        // The same below the root: 6 has a pair on each side.
        //     .--- 14(B)
        // --- 12(B)
        //    |    .--- 9(R)
        //    |   |    `--- 8(R)
        //     `--- 6(B)
        //         `--- 5(R)
        //             `--- 1(R)
        {"right before left below the root", "insert 11 14 12 4 6 1 8 5 9\nremove 11 4",
         "no red node has a red child: no, 2 pairs, such as 9(R) above 8(R)"},
        // Three reds down one path: the upper pair.
        //     .--- 12(B)
        // --- 11(B)
        //     `--- 9(R)
        //        |    .--- 6(R)
        //         `--- 5(R)
        //             `--- 3(B)
        {"a node before its subtrees", "insert 5 11 12 3 6 9 7\nremove 7",
         "no red node has a red child: no, 2 pairs, such as 9(R) above 5(R)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(red_pairs_line(c.script), c.output) << c.name;
    }
}

// A stream buffer that only counts the bytes written to it.
class ByteCounter : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    int_type overflow(int_type c) override
    {
        bytes += traits_type::eq_int_type(c, traits_type::eof()) ? 0 : 1;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* /*text*/, std::streamsize count) override
    {
        bytes += static_cast<std::size_t>(count);
        return count;
    }
};

// The pair of keys path_lines() adds as its `pair`-th, straight through the
// library.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as path_pair_lines() takes them.
void build_path_pair(RB& tree, int pair, int offset)
{
    const int x = shell_test::path_key(pair, offset);
    insert_key(tree, x);
    insert_key(tree, x + 1);
    remove_key(tree, x);
}

// The size of the picture of path_lines(pairs, offset), as the library's
// survey gives it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as path_lines() takes them.
std::size_t path_picture_bytes(int pairs, int offset)
{
    RB path;
    for (int pair = 1; pair <= pairs; ++pair) {
        build_path_pair(path, pair, offset);
    }
    return survey(path.get_root()).picture_bytes;
}

// The bytes the library's picture of a tree takes, counted as it draws.
std::size_t drawn_bytes(const RB& tree)
{
    ByteCounter counter;
    std::ostream out(&counter);
    tree.display(out, tree.get_root(), nullptr, false);
    return counter.bytes;
}

// What print says when it refuses to draw `tree`, a path.
std::string refusal(const RB& tree)
{
    const Survey found = survey(tree.get_root());
    return "print: the picture would take " + rbshell::with_thousands(drawn_bytes(tree)) +
           " bytes, over the 64 MiB print draws (" + std::to_string(found.nodes) +
           " keys, height " + std::to_string(height(tree)) +
           "); nothing drawn: check and report K work at any size";
}

// A path too tall to draw is refused by print, which says why.
TEST(Limits, PrintRefusesAPictureTooLargeToHold)
{
    rbshell::Session session(quiet_options());
    run_lines(session, path_lines(10000));
    const rbshell::Result result = session.run("print");
    ASSERT_EQ(result.errors.size(), 1U);
    EXPECT_EQ(result.errors.front(), refusal(session.tree()));
    EXPECT_EQ(result.output, "");
}

// Pictures well under the bound are drawn, whether their bytes come from
// many keys or from depth: the tree of 1 to 400,000, and a path 3,700
// levels deep.
TEST(Limits, PrintDrawsWhatFitsTheBound)
{
    const std::vector<std::vector<std::string>> cases{{"insert 1..400000"}, path_lines(3702)};
    for (const std::vector<std::string>& lines : cases) {
        rbshell::Session session(quiet_options());
        run_lines(session, lines);
        const std::size_t bytes = drawn_bytes(session.tree());
        ASSERT_GT(bytes, rbshell::MAX_PICTURE_BYTES / 3);
        const rbshell::Result result = session.run("print");
        EXPECT_EQ(result.errors, std::vector<std::string>{}) << bytes;
        EXPECT_EQ(result.output.size(), bytes);
        EXPECT_TRUE(result.output == picture(session.tree())) << bytes;
    }
}

// `print` draws every picture up to its bound and refuses any beyond it. On
// a path, one pair of keys more adds the level that crosses it; moving the
// keys up by 2 lengthens at most one of them by a digit, so some path's
// picture takes the bound exactly, and the next one byte more. The shell's
// figure for a picture is exact, so its edge is the drawing's, to the byte.
TEST(Limits, PrintDrawsUpToItsBoundExactly)
{
    const std::size_t bound = rbshell::MAX_PICTURE_BYTES;
    // The most pairs whose path fits, found by adding one pair at a time.
    RB path;
    int pairs = 0;
    while (survey(path.get_root()).picture_bytes <= bound) {
        ++pairs;
        build_path_pair(path, pairs, 0);
    }
    ASSERT_GT(drawn_bytes(path), bound);
    --pairs;
    // The least offset at which that path's picture takes the bound.
    int low = 0;
    int high = 2'000'000'000;
    ASSERT_GE(path_picture_bytes(pairs, high), bound);
    while (low < high) {
        const int middle = low + (high - low) / 4 * 2;
        if (path_picture_bytes(pairs, middle) < bound) {
            low = middle + 2;
        } else {
            high = middle;
        }
    }
    int over = low;
    while (path_picture_bytes(pairs, over) <= bound) {
        over += 2;
    }

    rbshell::Session fits(quiet_options());
    run_lines(fits, path_lines(pairs, low));
    ASSERT_EQ(drawn_bytes(fits.tree()), bound);
    const rbshell::Result drawn = fits.run("print");
    EXPECT_TRUE(drawn.errors.empty());
    EXPECT_EQ(drawn.output.size(), bound);
    EXPECT_EQ(drawn.output, picture(fits.tree()));

    rbshell::Session wider(quiet_options());
    run_lines(wider, path_lines(pairs, over));
    ASSERT_GT(drawn_bytes(wider.tree()), bound);
    rbshell::Result refused = wider.run("print");
    ASSERT_EQ(refused.errors.size(), 1U);
    EXPECT_EQ(refused.errors.front(), refusal(wider.tree()));
    EXPECT_EQ(refused.output, "");

    rbshell::Session deeper(quiet_options());
    run_lines(deeper, path_lines(pairs + 1));
    refused = deeper.run("print");
    ASSERT_EQ(refused.errors.size(), 1U);
    EXPECT_EQ(refused.errors.front(), refusal(deeper.tree()));
}

} // namespace

namespace {

// A line run as at a terminal where Ctrl-C has already been pressed: it
// stops after its first key.
rbshell::Result run_stopped(rbshell::Session& session, const std::string& line)
{
    static volatile std::sig_atomic_t pressed = 1;
    rbshell::RunOptions how;
    how.stop = &pressed;
    return session.run(line, how);
}

// A line run as at a terminal, where it could be stopped but is not.
rbshell::Result run_stoppable(rbshell::Session& session, const std::string& line)
{
    static volatile std::sig_atomic_t not_pressed = 0;
    rbshell::RunOptions how;
    how.stop = &not_pressed;
    return session.run(line, how);
}

// A stopped line leaves the tree node for node as it was, with the same
// undo depth, and says so in one line.
TEST(Stop, AStoppedLinePutsTheTreeBack)
{
    struct Stopped {
        std::vector<std::string> before;
        std::string line;
        std::string said;
    };
    const std::vector<Stopped> cases{
        {{}, "insert 1..10", "insert stopped after 1 of its 10 keys"},
        {{"insert 1..20"}, "remove 5..1 12", "remove stopped after 1 of its 6 keys"},
        {{"insert 10 20 30 40 50 60"}, "remove 25 25", "remove stopped after 1 of its 2 keys"},
        {{"insert 1..20"}, "random 50 3", "random stopped after 1 of its 50 keys"},
        {{"insert 4", "insert 5..9"}, "undo", "undo stopped"},
        {{"insert 1 2 3 6 7 5", "insert 4"}, "insert 4", "insert stopped after 1 of its 1 keys"},
    };
    for (const Stopped& c : cases) {
        rbshell::Session session(quiet_options());
        for (const std::string& line : c.before) {
            run_stoppable(session, line);
        }
        const std::string tree = picture(session.tree());
        const std::size_t depth = session.undo_depth();
        const rbshell::Result result = run_stopped(session, c.line);
        EXPECT_TRUE(result.stopped) << c.line;
        EXPECT_FALSE(result.changed) << c.line;
        EXPECT_EQ(result.output,
                  fitted("interrupted: " + c.said + "; the tree is as it was before it\n"));
        EXPECT_EQ(picture(session.tree()), tree) << c.line;
        rbshell::Session same(quiet_options());
        run_lines(same, c.before);
        EXPECT_EQ(shape_difference(session.tree().get_root(), same.tree().get_root()), "")
            << c.line;
        EXPECT_EQ(session.undo_depth(), depth) << c.line;
        // The history goes on as if the line had not been typed.
        run_stoppable(session, "undo");
        EXPECT_EQ(session.undo_depth(), depth == 0 ? 0 : depth - 1) << c.line;
    }
}

// Both trees as one picture, to hold a session against itself.
std::string both_trees(const rbshell::Session& session)
{
    return picture(session.tree()) + "|" + picture(session.textbook());
}

// Undo goes back through the trees every command made, on both trees,
// and redo forward again, over commands of every kind and size: each lands
// on the trees as they were after the command it reaches.
TEST(Redo, UndoAndRedoGoBackAndForthOverEveryKindOfCommand)
{
    const std::vector<std::string> lines{"insert 1..40",
                                         "remove 5 17 33",
                                         "random 30 4",
                                         "remove 100..200",
                                         "insert 7",
                                         "clear",
                                         "insert 10 20 30 40 50 60",
                                         "remove 25",
                                         "insert 1000..1200",
                                         "remove 1001..1099"};
    rbshell::Session session(quiet_options());
    std::vector<std::string> trees{both_trees(session)};
    for (const std::string& line : lines) {
        ASSERT_TRUE(session.run(line).changed) << line;
        trees.push_back(both_trees(session));
    }
    for (std::size_t at = lines.size(); at > 0; --at) {
        EXPECT_EQ(session.run("undo").output,
                  "undone; " + std::to_string(at - 1) + " more can be undone\n");
        EXPECT_EQ(both_trees(session), trees[at - 1]) << "undo to " << at - 1;
    }
    for (std::size_t at = 1; at <= lines.size(); ++at) {
        const rbshell::Result result = session.run("redo");
        EXPECT_TRUE(result.changed);
        EXPECT_EQ(result.output,
                  "redone; " + std::to_string(lines.size() - at) + " more can be redone\n");
        EXPECT_EQ(both_trees(session), trees[at]) << "redo to " << at;
    }
    EXPECT_EQ(session.run("redo").output, "nothing to redo\n");
    EXPECT_EQ(session.undo_depth(), lines.size());
}

// A new change forgets what was undone; lines that change nothing, and
// errors, leave it to be made again.
TEST(Redo, ANewChangeClearsWhatWasUndone)
{
    rbshell::Session session(quiet_options());
    run_lines(session, {"insert 1 2 3", "insert 4", "insert 5", "undo", "undo"});
    const std::string three = both_trees(session);
    for (const char* unchanged :
         {"print", "check", "steps on", "tree both", "remove 9", "insert x", "clear x"}) {
        session.run(unchanged);
        EXPECT_EQ(both_trees(session), three) << unchanged;
    }
    EXPECT_EQ(session.run("redo").output, "redone; 1 more can be redone\n");
    EXPECT_EQ(session.run("undo").output, "undone; 1 more can be undone\n");
    session.run("insert 8");
    EXPECT_EQ(session.run("redo").output, "nothing to redo\n");
    EXPECT_EQ(session.run("undo").output, "undone; 1 more can be undone\n");
    EXPECT_EQ(both_trees(session), three);
}

// Ctrl-C during a redo leaves both trees and what can be undone and redone
// as they were, whenever it comes: pressed before, or at any moment of a
// long redo of a command kept as its writes.
TEST(Redo, CtrlCDuringARedoLeavesEverythingAsItWas)
{
    rbshell::Session session(quiet_options());
    run_lines(session, {"random 400000 3", "remove 1..90000", "undo"});
    const std::string before = both_trees(session);
    const rbshell::Result pressed = run_stopped(session, "redo");
    EXPECT_TRUE(pressed.stopped);
    EXPECT_EQ(pressed.output, "interrupted: redo stopped; the tree is as it was before it\n");
    EXPECT_EQ(both_trees(session), before);
    for (const long micros : {200L, 1000L, 3000L, 10000L}) {
        shell_test::alarmed = 0;
        shell_test::alarm_in(micros);
        rbshell::RunOptions how;
        how.stop = &shell_test::alarmed;
        const rbshell::Result result = session.run("redo", how);
        shell_test::disarm();
        if (result.stopped) {
            EXPECT_EQ(both_trees(session), before) << micros;
            EXPECT_EQ(session.undo_depth(), 1U) << micros;
        } else {
            EXPECT_EQ(session.undo_depth(), 2U) << micros;
            session.run("undo");
        }
        EXPECT_EQ(both_trees(session), before) << micros;
    }
    EXPECT_EQ(session.run("redo").output, "redone; 0 more can be redone\n");
}

// A line stopped right after an undo goes back to the trees the undo left:
// it neither puts the undone command back nor loses anything else.
TEST(Stop, ALineStoppedAfterAnUndoKeepsTheUndo)
{
    rbshell::Session session(quiet_options());
    run_stoppable(session, "random 200000 9");
    run_stoppable(session, "insert -60");
    run_stoppable(session, "undo");
    // The trees are compared by their first difference, not their pictures,
    // so that a failure names a node, not two pictures of 200,000 lines.
    rbshell::Session built(quiet_options());
    run_lines(built, {"random 200000 9"});
    for (const char* line : {"insert 1..10", "remove 5..50", "random 20 1"}) {
        const rbshell::Result result = run_stopped(session, line);
        EXPECT_TRUE(result.stopped) << line;
        EXPECT_EQ(shape_difference(session.tree().get_root(), built.tree().get_root()), "") << line;
        EXPECT_EQ(shape_difference(session.textbook().get_root(), built.textbook().get_root()), "")
            << line;
        EXPECT_EQ(session.undo_depth(), 1U) << line;
    }
    EXPECT_EQ(session.run("redo").output, "redone; 0 more can be redone\n");
}

// A stopped line writes back what it wrote, however large the tree: the
// one key it ran, and none of the lines before it, which stay as they were.
TEST(Stop, AStoppedLineWritesBackWhatItWrote)
{
    rbshell::Session session(quiet_options());
    run_stoppable(session, "random 200000 9");
    run_stoppable(session, "remove 1..99");
    run_stoppable(session, "insert 5");
    run_stoppable(session, "remove 7");
    rbshell::Session same(quiet_options());
    run_lines(same, {"random 200000 9", "remove 1..99", "insert 5", "remove 7"});
    const rbshell::Result result = run_stopped(session, "insert 1..10");
    ASSERT_TRUE(result.stopped);
    EXPECT_EQ(result.cost.keys, 1U);
    EXPECT_EQ(result.cost.copied, 0U);
    EXPECT_GT(result.cost.written, 0U);
    EXPECT_LT(result.cost.written, 200U); // one key's writes on a tree of 200,000
    EXPECT_EQ(result.output, fitted("interrupted: insert stopped after 1 of its 10 keys; the "
                                    "tree is as it was before it\n"));
    EXPECT_EQ(shape_difference(session.tree().get_root(), same.tree().get_root()), "");
    EXPECT_EQ(session.undo_depth(), same.undo_depth());
}

// A line run without a way to stop it changes what a later stopped line
// puts back: the copy is taken again.
TEST(Stop, LinesThatCannotBeStoppedAreNotLost)
{
    rbshell::Session session(quiet_options());
    run_stoppable(session, "insert 1..50");
    session.run("remove 10..20");
    run_stoppable(session, "undo");
    session.run("insert 100");
    const std::string tree = picture(session.tree());
    run_stopped(session, "insert 200 300");
    EXPECT_EQ(picture(session.tree()), tree);
}

} // namespace

// A page runs a large command in slices, showing progress between them. A
// command run so, slice by slice to its end, leaves the same trees, output
// and undo history as run whole; stopped between slices, it leaves the
// trees as they were and says so as Ctrl-C does.
struct SlicedCase {
    std::vector<std::string> before;
    std::string line;
};

const std::vector<SlicedCase> SLICED{
    {{}, "insert 1..3000"},
    {{"insert 1..2000"}, "remove 2500..1 3000..2600"},
    // Absent keys, more than the shell names one by one, whose passes
    // rotate on the search path.
    {{"insert 10 20 30 40 50 60"}, "remove 25 -1..-2000"},
    {{"tree both", "insert 1..50"}, "random 2500 7"},
};

// Runs `line` in slices of `keys`, to its end; the slices it took.
std::size_t run_sliced(rbshell::Session& session, const std::string& line, std::size_t keys,
                       rbshell::Result& last)
{
    rbshell::RunOptions how;
    how.slice_keys = keys;
    session.run(line, last, how);
    std::size_t slices = 1;
    std::size_t done = 0;
    while (last.going_on && slices < 100000) {
        EXPECT_GT(last.keys_done, done) << line;
        done = last.keys_done;
        EXPECT_TRUE(session.going_on());
        EXPECT_FALSE(last.changed) << line;
        session.go_on(last, keys);
        ++slices;
    }
    return slices;
}

TEST(Slices, ACommandRunInSlicesIsTheCommandRunWhole)
{
    for (const SlicedCase& c : SLICED) {
        rbshell::Session whole(quiet_options());
        rbshell::Session sliced(quiet_options());
        run_lines(whole, c.before);
        run_lines(sliced, c.before);
        const rbshell::Result ran = whole.run(c.line);
        rbshell::Result last;
        EXPECT_GT(run_sliced(sliced, c.line, 1000, last), 2U) << c.line;
        EXPECT_FALSE(sliced.going_on());
        EXPECT_EQ(last.changed, ran.changed) << c.line;
        EXPECT_EQ(last.kept_line, ran.kept_line) << c.line;
        EXPECT_EQ(both_trees(sliced), both_trees(whole)) << c.line;
        EXPECT_EQ(sliced.undo_depth(), whole.undo_depth()) << c.line;
        // One undo takes the whole command back.
        sliced.run("undo");
        whole.run("undo");
        EXPECT_EQ(both_trees(sliced), both_trees(whole)) << c.line;
    }
    // What a command says comes with the slice that says it: the absent
    // keys past ten with the last.
    rbshell::Session session(quiet_options());
    rbshell::Result last;
    run_sliced(session, "remove 1..25", 10, last);
    EXPECT_EQ(last.output, "(and 15 more keys were not in the tree)\n");
}

TEST(Slices, AStoppedCommandPutsTheTreesBack)
{
    for (const SlicedCase& c : SLICED) {
        rbshell::Session session(quiet_options());
        run_lines(session, c.before);
        const std::string trees = both_trees(session);
        const std::size_t depth = session.undo_depth();
        rbshell::RunOptions how;
        how.slice_keys = 1000;
        rbshell::Result result = session.run(c.line, how);
        ASSERT_TRUE(result.going_on) << c.line;
        session.go_on(result, 1000);
        // While it goes on, no other line runs.
        const rbshell::Result refused = session.run("insert 5");
        EXPECT_EQ(refused.errors, std::vector<std::string>{
                                      "a command is still running in slices: go on with it, or "
                                      "stop it"});
        session.abandon(result, rbshell::Abandon::interrupted);
        EXPECT_TRUE(result.stopped) << c.line;
        EXPECT_EQ(result.output.rfind("interrupted: " + c.line.substr(0, c.line.find(' ')) +
                                          " stopped after 2,000 of its ",
                                      0),
                  0U)
            << result.output;
        EXPECT_FALSE(session.going_on());
        EXPECT_EQ(both_trees(session), trees) << c.line;
        EXPECT_EQ(session.undo_depth(), depth) << c.line;
        // And the session goes on as if the line had not run.
        EXPECT_TRUE(session.run("insert 5").errors.empty());
    }
}
