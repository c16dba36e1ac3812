// The session's commands, run line by line as the terminal program runs
// them, checked against the reference tree (pictures, node reports) and
// against short texts where the shell's own words are the point.

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference_tree.h"
#include "session.h"
#include "tree_check.h"

namespace {

// A session that draws no picture after a change, so that a test sees only
// what it asks for.
rbshell::Options quiet_options()
{
    rbshell::Options options;
    options.quiet = true;
    return options;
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
        text += picture();
        return *this;
    }
    std::string picture() const { return ::picture(tree); }
    reference::Tree tree;
    std::string text;
};

std::string shape_text(const RB& tree) { return picture(tree); }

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
    const std::string absent = "Node does not exist in the tree\n";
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
         "the tree is empty: every rule holds\nsize 0, height 0, mean depth 0.00\n"},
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
    };
    for (const Case& c : cases) {
        const Printed run = run_quiet(c.script);
        EXPECT_TRUE(run.errors.empty()) << c.name;
        EXPECT_EQ(run.output, c.output) << c.name;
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
        {"print 3", "line 2: print takes nothing after it, found \"3\""},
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
        {"insert 1234567890123456789012345678901234567890123456789",
         "line 2: \"1234567890123456789012345678901234567890...\" is outside the keys' range, "
         "-2147483648 to 2147483647"},
    };
    for (const BadLine& c : cases) {
        rbshell::Session session(quiet_options());
        session.run("insert 10 20 30", rbshell::RunOptions{1});
        const std::string before = shape_text(session.tree());
        const rbshell::Result result = session.run(c.line, rbshell::RunOptions{2});
        ASSERT_EQ(result.errors.size(), 1U) << c.line;
        EXPECT_EQ(result.errors.front(), c.message);
        EXPECT_EQ(result.output, "") << c.line;
        EXPECT_FALSE(result.changed) << c.line;
        EXPECT_EQ(shape_text(session.tree()), before) << c.line;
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

// After every change the tree is drawn, or summed up in one line once it is
// larger than a screen; a line that changes nothing draws nothing.
TEST(Pictures, DrawnAfterEveryChange)
{
    rbshell::Session session;
    EXPECT_EQ(session.run("insert 2 1 3").output, drawn({2, 1, 3}));
    EXPECT_EQ(session.run("report 1").output.substr(0, 5), "Node:");
    EXPECT_EQ(session.run("remove 2").output, drawn({2, 1, 3}, {2}));
    EXPECT_EQ(session.run("remove 2 3 1").output,
              "Node does not exist in the tree\nthe tree is empty\n");
    const std::string summary = session.run("insert 1..101").output;
    EXPECT_EQ(summary, "101 keys, height " + std::to_string(height(session.tree())) +
                           " (print draws the tree)\n");
    EXPECT_EQ(session.run("print").output, [] {
        Reference tree;
        for (int key = 1; key <= 101; ++key) {
            tree.insert(key);
        }
        return tree.picture();
    }());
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
    EXPECT_EQ(shape_text(second.tree()), shape_text(first.tree()));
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
    EXPECT_EQ(shape_text(second.tree()), shape_text(first.tree()));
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
            states.push_back(shape_text(session.tree()));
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
        ASSERT_EQ(shape_text(session.tree()), states[state - 1]) << "state " << state - 1;
        ASSERT_EQ(link_fault(session.tree()), "") << "state " << state - 1;
    }
    EXPECT_EQ(session.run("undo").output, "nothing to undo\n");
    // Undo and new commands mix: the history goes on from where undo left it.
    session.run("insert 5 6");
    session.run("insert 7");
    session.run("undo");
    EXPECT_EQ(shape_text(session.tree()), drawn({5, 6}));
}

// The history keeps the last 1,000 commands that changed the tree.
TEST(Undo, ReachesBackAThousandCommands)
{
    rbshell::Session session(quiet_options());
    std::vector<std::string> states;
    for (int key = 0; key < 1200; ++key) {
        states.push_back(shape_text(session.tree()));
        session.run("insert " + std::to_string(key));
    }
    EXPECT_EQ(session.undo_depth(), 1000U);
    for (int i = 0; i < 1000; ++i) {
        session.run("undo");
    }
    EXPECT_EQ(shape_text(session.tree()), states[200]);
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
            states.push_back(shape_text(session.tree()));
        }
        session.run(lines[i]);
    }
    states.push_back(shape_text(session.tree()));
    return states;
}

// Tens of thousands of one-key commands fill the history's blocks (4,096
// commands each), give the oldest up and reuse them. Each round runs to 100
// commands past a block's edge, so that undo cuts the history back across
// it, and the commands after the undo must go on from there.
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
            ASSERT_EQ(shape_text(session.tree()), states[back - i]) << "edge " << edge;
            ASSERT_EQ(link_fault(session.tree()), "") << "edge " << edge;
        }
        applied.resize(applied.size() - back);
    }
    run_until(applied.size() + 1000);
    session.run("undo");
    EXPECT_EQ(shape_text(session.tree()), last_states(applied, 1).front());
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

// A path too tall to draw is refused by print, which says why.
TEST(Limits, PrintRefusesAPictureTooLargeToHold)
{
    rbshell::Session session(quiet_options());
    for (int x = 1; x < 20000; x += 2) {
        session.run("insert " + std::to_string(x) + " " + std::to_string(x + 1));
        session.run("remove " + std::to_string(x));
    }
    const rbshell::Result result = session.run("print");
    ASSERT_EQ(result.errors.size(), 1U);
    EXPECT_EQ(result.errors.front(),
              "print: the picture would take more than 64 MiB (the tree is 9998 levels deep); "
              "nothing drawn");
    EXPECT_EQ(result.output, "");
}

TEST(Commands, HelpFitsOneScreen)
{
    rbshell::Session session;
    const std::string help = session.run("help").output;
    EXPECT_LE(std::count(help.begin(), help.end(), '\n'), 24);
    for (const char* word : {"insert", "remove", "print", "report", "check", "steps", "random",
                             "undo", "clear", "help", "quit", "1000000", "2000000"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

// An absent key changes the tree only if the passes on its search path do:
// undo then takes that removal back, and skips one that changed nothing.
TEST(Undo, AbsentKeysCountOnlyWhenThePassesChangeTheTree)
{
    rbshell::Session session(quiet_options());
    session.run("insert 10 20 30 40 50 60");
    const std::string built = shape_text(session.tree());
    rbshell::Result result = session.run("remove 25");
    EXPECT_TRUE(result.changed); // 30 rotated up
    Reference expected;
    for (const int key : {10, 20, 30, 40, 50, 60}) {
        expected.insert(key);
    }
    EXPECT_EQ(shape_text(session.tree()), expected.remove(25).picture());
    const std::string rotated = shape_text(session.tree());
    result = session.run("remove 35");
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(shape_text(session.tree()), rotated);
    EXPECT_EQ(session.undo_depth(), 2U);
    session.run("undo");
    EXPECT_EQ(shape_text(session.tree()), built);
}

// Undo goes back to the last tree that differs from the one now, passing
// over a clear that found the tree empty.
TEST(Undo, PassesOverCommandsThatLeftTheTreeAsItWas)
{
    rbshell::Session session(quiet_options());
    session.run("insert 4");
    session.run("remove 4");
    session.run("clear");
    EXPECT_EQ(session.run("undo").output, "undone; 1 more can be undone\n");
    EXPECT_EQ(shape_text(session.tree()), drawn({4}));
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
        const std::string built = shape_text(session.tree());
        EXPECT_TRUE(session.run("remove 25").changed) << "quiet " << quiet;
        EXPECT_FALSE(session.run("remove 25").changed) << "quiet " << quiet;
        EXPECT_EQ(session.undo_depth(), 2U) << "quiet " << quiet;
        session.run("undo");
        EXPECT_EQ(shape_text(session.tree()), built) << "quiet " << quiet;
        EXPECT_EQ(session.undo_depth(), 1U) << "quiet " << quiet;
    }
}

} // namespace
