// The session's two trees: `tree variant|textbook|both` chooses which the
// commands run on and show, while the other takes them once it is chosen
// or read, so that each is what the same keys make. Checked against the
// variant (RB) and the textbook tree (Textbook) driven straight through the
// library with the same keys.

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Textbook.h"
#include "core/shape.h"
#include "session_support.h"
#include "show/check_report.h"
#include "show/departure.h"
#include "show/fit_to_width.h"
#include "show/side_by_side.h"
#include "show/textbook_trace.h"

namespace {

using rbshell::fit_to_width;
using rbshell::Shown;
using rbshell::StepRecord;
using rbshell::TreeKind;
using shell_test::quiet_options;
using shell_test::run_lines;

// Both trees driven through the library, as the session should drive them.
// Keys are inserted or removed with `+K` or `-K`.
struct Direct {
    RB variant;
    Textbook textbook;

    // What the textbook writes for the changes: the lines for absent keys.
    std::string run(const std::vector<int>& changes)
    {
        std::string said;
        for (const int change : changes) {
            const int key = change / 2;
            if (change % 2 == 0) {
                insert_key(variant, key);
                insert_key(textbook, key);
            } else {
                removal_text(variant, key);
                said += removal_text(textbook, key);
            }
        }
        return said;
    }
};

// A change for Direct::run: insert `key` (even) or remove it (odd).
int ins(int key) { return 2 * key; }
int del(int key) { return 2 * key + 1; }

// Whether the session's trees are those the same keys make in the library.
void expect_same_trees(const rbshell::Session& session, const Direct& direct,
                       const std::string& where)
{
    EXPECT_EQ(shape_difference(session.tree().get_root(), direct.variant.get_root()), "") << where;
    EXPECT_EQ(shape_difference(session.textbook().get_root(), direct.textbook.get_root()), "")
        << where;
}

std::string line_for(int change)
{
    return (change % 2 == 0 ? "insert " : "remove ") + std::to_string(change / 2);
}

// Quiet scripts on `tree textbook` print exactly what the textbook tree
// prints for the same calls, and the variant takes the same keys unseen.
TEST(TextbookTree, QuietScriptPrintsTheTextbooksBytes)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> key(-20, 20);
        std::uniform_int_distribution<int> action(0, 9);
        rbshell::Session session(quiet_options());
        EXPECT_EQ(session.run("tree textbook").output,
                  "tree textbook: the commands show the textbook tree; the variant takes them "
                  "too,\n    unseen\n");
        Direct direct;
        std::string printed;
        std::string expected;
        for (int i = 0; i < 150; ++i) {
            const int a = action(random);
            const int k = key(random);
            const int change = a < 5 ? ins(k) : del(k);
            if (a < 9) {
                printed += session.run(line_for(change)).output;
                expected += direct.run({change});
            } else {
                printed += session.run("print").output;
                expected += picture(direct.textbook);
            }
        }
        printed += session.run("print").output;
        expected += picture(direct.textbook);
        EXPECT_EQ(printed, expected) << "seed " << seed;
        expect_same_trees(session, direct, "seed " + std::to_string(seed));
    }
}

// Switching trees rebuilds nothing: after a script run through every
// choice and back, each tree is what its keys make, and the variant's
// quiet output is its own bytes again.
TEST(TreeChoice, SwitchingLosesNothing)
{
    rbshell::Session session(quiet_options());
    Direct direct;
    const std::vector<std::vector<int>> parts{{ins(41), ins(38), ins(31), ins(12), ins(19)},
                                              {ins(8), del(12), del(5)},
                                              {ins(32), ins(40), del(41)}};
    const std::vector<std::string> choices{"tree textbook", "tree both", "tree variant"};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (const int change : parts[i]) {
            session.run(line_for(change));
        }
        direct.run(parts[i]);
        EXPECT_EQ(session.run(choices[i]).errors, std::vector<std::string>{});
    }
    expect_same_trees(session, direct, "after the script");
    EXPECT_EQ(session.shown(), Shown::variant);
    EXPECT_EQ(session.run("remove 99").output + session.run("print").output,
              removal_text(direct.variant, 99) + picture(direct.variant));
}

// A bad `tree` line names its fault and changes nothing.
TEST(TreeChoice, BadLinesChangeNothing)
{
    struct Bad {
        const char* line;
        const char* error;
    };
    const std::vector<Bad> cases{
        {"tree", "tree needs variant, textbook or both"},
        {"tree Textbook", "tree takes variant, textbook or both, found \"Textbook\""},
        {"tree both textbook", "tree takes nothing after it, found \"textbook\""},
        {"tree 1", "tree takes variant, textbook or both, found \"1\""},
    };
    rbshell::Session session;
    session.run("tree textbook");
    for (const Bad& c : cases) {
        const rbshell::Result result = session.run(c.line);
        EXPECT_EQ(result.errors, std::vector<std::string>{c.error}) << c.line;
        EXPECT_EQ(result.output, "") << c.line;
        EXPECT_EQ(session.shown(), Shown::textbook) << c.line;
    }
}

// With both trees shown, print lays the two pictures side by side where
// they fit the width, else one above the other, each as the library draws
// it. The width is the session's, or the line's where it gives one.
TEST(BothTrees, PicturesSideBySideWhereTheyFit)
{
    struct Layout {
        std::vector<int> keys;
        std::size_t width;     // Options::width
        std::size_t line_wide; // RunOptions::width, 0 for none
        bool side_by_side;
    };
    // The pictures of 1 2 3 6 7 5 4 are 21 columns wide each, 4 apart: 46
    // together. A root alone takes 8 ("——— 7(B)", as wide as "textbook").
    const std::vector<Layout> cases{
        {{1, 2, 3, 6, 7, 5, 4}, 80, 0, true},
        {{1, 2, 3, 6, 7, 5, 4}, 46, 0, true},
        {{1, 2, 3, 6, 7, 5, 4}, 45, 0, false},
        {{1, 2, 3, 6, 7, 5, 4}, 80, 30, false},
        {{1, 2, 3, 6, 7, 5, 4}, 20, 120, true},
        {{7}, 20, 0, true},
        {{7}, 19, 0, false},
    };
    for (const Layout& c : cases) {
        rbshell::Options options = quiet_options();
        options.width = c.width;
        rbshell::Session session(options);
        session.run("tree both");
        Direct direct;
        std::string line = "insert";
        std::vector<int> changes;
        for (const int key : c.keys) {
            line += " " + std::to_string(key);
            changes.push_back(ins(key));
        }
        session.run(line);
        direct.run(changes);
        rbshell::RunOptions how;
        how.width = c.line_wide;
        const std::string printed = session.run("print", how).output;
        const std::size_t width = c.line_wide != 0 ? c.line_wide : c.width;
        EXPECT_EQ(printed,
                  rbshell::side_by_side(picture(direct.variant), picture(direct.textbook), width))
            << width;
        const std::string first = printed.substr(0, printed.find('\n'));
        EXPECT_EQ(first != "variant", c.side_by_side) << width << ": " << first;
    }
}

// The two pictures of the smallest insertion that breaks a rule, side by
// side: the variant's second pass has rotated 4 up under 2.
TEST(BothTrees, TheSmallestInsertionDrawnSideBySide)
{
    rbshell::Session session(quiet_options());
    session.run("tree both");
    session.run("insert 1 2 3 6 7 5 4");
    EXPECT_EQ(session.run("print").output, "variant                  textbook\n"
                                           "            .——— 7(B)            .——— 7(B)\n"
                                           "        .——— 6(R)            .——— 6(R)\n"
                                           "       |    `——— 5(R)       |   |    .——— 5(R)\n"
                                           "    .——— 4(B)               |    `——— 4(B)\n"
                                           "   |    `——— 3(R)           |        `——— 3(R)\n"
                                           "——— 2(B)                 ——— 2(B)\n"
                                           "    `——— 1(B)                `——— 1(B)\n");
}

// After a change the trees shown are drawn under the line's caption, which
// heads all the line shows; an empty pair says so.
TEST(BothTrees, DrawnAfterEveryChange)
{
    rbshell::Options options;
    options.captions = true;
    rbshell::Session session(options);
    EXPECT_EQ(session.run("tree both", rbshell::RunOptions{1}).output,
              "line 1, tree both:\n"
              "tree both: the commands show both trees, and where they first differ\n"
              "both trees are empty\n");
    EXPECT_EQ(session.run("insert 2 1 3", rbshell::RunOptions{2}).output,
              "line 2, insert 2 1 3:\n" +
                  rbshell::side_by_side("    .——— 3(R)\n——— 2(B)\n    `——— 1(R)\n",
                                        "    .——— 3(R)\n——— 2(B)\n    `——— 1(R)\n", 80));
    EXPECT_EQ(session.run("tree textbook", rbshell::RunOptions{3}).output,
              "line 3, tree textbook:\ntree textbook: the commands show the textbook tree; the "
              "variant takes them too,\n    unseen\n    .——— 3(R)\n——— 2(B)\n    `——— 1(R)\n");
}

// check reports both trees, each under its name; report K both nodes.
TEST(BothTrees, CheckAndReportTellOfBoth)
{
    rbshell::Session session(quiet_options());
    session.run("tree both");
    session.run("insert 41 38 31 12 19 8");
    session.run("remove 12");
    Direct direct;
    direct.run({ins(41), ins(38), ins(31), ins(12), ins(19), ins(8), del(12)});
    EXPECT_EQ(session.run("check").output,
              fit_to_width("variant:\n" +
                               rbshell::check_report(rbshell::shape_of(direct.variant.get_root())) +
                               "textbook:\n" +
                               rbshell::check_report(rbshell::shape_of(direct.textbook.get_root())),
                           rbshell::DEFAULT_WIDTH));
    std::ostringstream reports;
    reports << "variant:\n";
    direct.variant.get_root()->print(reports);
    reports << "textbook:\n";
    direct.textbook.get_root()->get_lchild()->print(reports); // 19, under 38
    EXPECT_EQ(session.run("report 19").output, reports.str());
    EXPECT_EQ(session.run("report 5").output,
              "variant:\nno node holds 5\ntextbook:\nno node holds 5\n");
    session.run("tree textbook");
    EXPECT_EQ(session.run("check").output,
              rbshell::check_report(rbshell::shape_of(direct.textbook.get_root())));
}

// Undo takes both trees back, whichever are shown, and `tree` lines are not
// kept: each undo lands on the trees the commands before it made.
TEST(BothTrees, UndoAcrossTreeSwitches)
{
    const std::vector<std::string> lines{"insert 41 38 31 12 19 8",
                                         "tree textbook",
                                         "remove 12",
                                         "tree both",
                                         "insert 32",
                                         "remove 41 7",
                                         "tree variant",
                                         "random 30 4"};
    rbshell::Session session(quiet_options());
    run_lines(session, lines);
    EXPECT_EQ(session.undo_depth(), 5U);
    // The changes, undone from the last.
    std::vector<std::string> changes;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(changes),
                 [](const std::string& line) { return line.rfind("tree", 0) != 0; });
    const std::vector<std::string> choices{"tree both", "tree textbook", "tree variant"};
    for (std::size_t undone = 1; undone <= changes.size(); ++undone) {
        session.run(choices[undone % choices.size()]);
        const rbshell::Result result = session.run("undo");
        ASSERT_TRUE(result.changed) << undone;
        rbshell::Session same(quiet_options());
        run_lines(same, std::vector<std::string>(changes.begin(),
                                                 changes.end() - static_cast<long>(undone)));
        EXPECT_EQ(shape_difference(session.tree().get_root(), same.tree().get_root()), "")
            << undone;
        EXPECT_EQ(shape_difference(session.textbook().get_root(), same.textbook().get_root()), "")
            << undone;
        // The textbook tree of the same keys, straight through the library;
        // the random line, last, is undone first.
        Direct direct;
        for (const std::string& line :
             std::vector<std::string>(changes.begin(), changes.end() - static_cast<long>(undone))) {
            std::istringstream words(line);
            std::string verb;
            words >> verb;
            for (int key = 0; words >> key;) {
                direct.run({verb == "insert" ? ins(key) : del(key)});
            }
        }
        EXPECT_EQ(shape_difference(session.textbook().get_root(), direct.textbook.get_root()), "")
            << undone;
    }
    EXPECT_EQ(session.size(), 0U);
    EXPECT_EQ(session.run("undo").output, "nothing to undo\n");
}

// A stopped line puts both trees back, whichever are shown.
TEST(BothTrees, AStoppedLinePutsBothTreesBack)
{
    static volatile std::sig_atomic_t pressed = 1;
    rbshell::RunOptions stopped;
    stopped.stop = &pressed;
    for (const char* choice : {"tree variant", "tree textbook", "tree both"}) {
        rbshell::Session session(quiet_options());
        session.run(choice);
        session.run("insert 41 38 31 12 19 8");
        const rbshell::Result result = session.run("remove 12 41 38", stopped);
        EXPECT_TRUE(result.stopped) << choice;
        EXPECT_EQ(result.difference, "") << choice;
        Direct direct;
        direct.run({ins(41), ins(38), ins(31), ins(12), ins(19), ins(8)});
        expect_same_trees(session, direct, choice);
    }
}

// The steps of each tree shown, each tagged with its tree: with both, each
// key's on the variant and then on the textbook tree, under headings that
// name the tree; on the textbook tree alone, in its own words, headed as
// the variant's are.
TEST(BothTrees, StepsOfEachTreeUnderTheirHeadings)
{
    for (const Shown shown : {Shown::textbook, Shown::both}) {
        rbshell::Options options = quiet_options();
        options.echoed =
            true; // a command of one key is not headed, unless the heading names a tree
        rbshell::Session session(options);
        session.run(std::string("tree ") + std::string(rbshell::shown_name(shown)));
        session.run("insert 1 2 3 6 7 5");
        session.run("steps on");
        const rbshell::Result result = session.run("insert 4");
        // The textbook's steps, told by a textbook tree driven directly.
        Textbook textbook;
        insert_keys(textbook, {1, 2, 3, 6, 7, 5});
        std::string told;
        textbook.set_observer(
            [&](const Step& step) { told += rbshell::textbook_trace_line(step); });
        insert_key(textbook, 4);
        std::string variant_part;
        std::vector<std::string> headings;
        std::string textbook_part;
        for (const StepRecord& step : result.steps) {
            if (step.depth == 0) {
                headings.push_back(step.text);
                EXPECT_EQ(step.which, headings.size() == 1 && shown == Shown::both
                                          ? TreeKind::variant
                                          : TreeKind::textbook);
            } else {
                (step.which == TreeKind::variant ? variant_part : textbook_part) +=
                    rbshell::trace_line(step);
            }
        }
        EXPECT_EQ(textbook_part, told);
        if (shown == Shown::both) {
            EXPECT_EQ(headings,
                      (std::vector<std::string>{"variant: insert 4", "textbook: insert 4"}));
            EXPECT_NE(variant_part.find("pass 2 of 4 from 4"), std::string::npos);
            EXPECT_EQ(result.output.substr(0, result.output.find('\n')), "variant: insert 4");
        } else {
            EXPECT_EQ(headings, std::vector<std::string>{"insert 4"});
            EXPECT_EQ(variant_part, "");
            // echoed: the heading would repeat the line
            EXPECT_EQ(result.output, fit_to_width(told, rbshell::DEFAULT_WIDTH));
        }
    }
}

// The step after which a rule first breaks is flagged with its witness, on
// the smallest examples, and only on the tree shown: the textbook tree
// never breaks one. A rule already broken is not flagged again.
TEST(RuleFlags, TheSmallestExamplesAreFlagged)
{
    struct Flagged {
        const char* name;
        const char* choice;
        std::vector<std::string> before;
        const char* line;
        // The text of each step flagged, then its witnesses.
        std::vector<std::pair<std::string, std::vector<std::string>>> flags;
    };
    const std::vector<Flagged> cases{
        {"insertion",
         "tree variant",
         {"insert 1 2 3 6 7 5"},
         "insert 4",
         {{"rotate right at 6, which goes down under its left child 4",
           {"now 6(R) is above 5(R)", "black-heights now differ below 6: 1 on the left, 2 on "
                                      "the right"}}}},
        {"removal",
         "tree variant",
         {"insert 41 38 31 12 19 8"},
         "remove 12",
         {{"12 has only a left child, 8, which takes its place",
           {"now 19(R) is above 8(R)",
            "black-heights now differ below 19: 1 on the left, 2 on the right"}}}},
        // The red 1 takes the root's place; the pass from it makes it black.
        {"a red root at the unlink",
         "tree variant",
         {"insert 2 1"},
         "remove 2",
         {{"2 has only a left child, 1, which takes its place", {"the root 1(R) is red"}}}},
        {"flagged once a command",
         "tree both",
         {},
         "insert 1 2 3 6 7 5 4 -1 -2",
         {{"rotate right at 6, which goes down under its left child 4",
           {"now 6(R) is above 5(R)", "black-heights now differ below 6: 1 on the left, 2 on "
                                      "the right"}}}},
        {"not again once broken", "tree variant", {"insert 1 2 3 6 7 5 4"}, "insert 8 5", {}},
        {"the textbook keeps the rules", "tree textbook", {"insert 1 2 3 6 7 5"}, "insert 4", {}},
        {"nor removes them",
         "tree textbook",
         {"insert 41 38 31 12 19 8"},
         "remove 12 41 38 31",
         {}},
    };
    for (const Flagged& c : cases) {
        rbshell::Session session(quiet_options());
        session.run(c.choice);
        run_lines(session, c.before);
        session.run("steps on");
        const rbshell::Result result = session.run(c.line);
        std::vector<std::pair<std::string, std::vector<std::string>>> flags;
        for (const StepRecord& step : result.steps) {
            if (!step.broken.empty()) {
                EXPECT_EQ(step.which, TreeKind::variant) << c.name;
                std::vector<std::string> witnesses;
                for (const rbshell::BrokenRule& rule : step.broken) {
                    witnesses.push_back(rule.witness);
                }
                flags.emplace_back(step.text, witnesses);
                // The output shows the step with its flags, fitted to the width.
                EXPECT_NE(result.output.find(
                              fit_to_width(rbshell::trace_line(step), rbshell::DEFAULT_WIDTH)),
                          std::string::npos)
                    << c.name << ": " << step.text;
            }
        }
        EXPECT_EQ(flags, c.flags) << c.name;
    }
}

// With both trees shown, a line says where the trees first differ and why
// the textbook would not have done it, once they part; when they already
// differed, or only one tree is shown, nothing is said.
TEST(BothTrees, TheFirstDifferenceIsSaid)
{
    struct Parting {
        const char* name;
        const char* choice;
        std::vector<std::string> before;
        const char* line;
        std::string difference;
    };
    const std::string insertion =
        "first difference, at insert 4: 4(B) is the right child of 2 in the variant; in the "
        "textbook tree 4(B) is the left child of 6. Why: a textbook insertion runs its fix-up "
        "once; the variant runs a pass again from the new node 4: it goes on because 4's parent "
        "6(R) is red, though 4(B) is black, and rotates at the parent 6.";
    const std::vector<Parting> cases{
        {"insertion", "tree both", {}, "insert 1 2 3 6 7 5 4", insertion},
        {"insertion, a key at a time", "tree both", {"insert 1 2 3 6 7 5"}, "insert 4", insertion},
        {"removal",
         "tree both",
         {"insert 41 38 31 12 19 8"},
         "remove 12",
         "first difference, at remove 12: 19(B) is the root in the variant; in the textbook "
         "tree 19(R) is the left child of 38. Why: a textbook removal makes up for the black "
         "that 12 took away with an extra black on 8(R), which turns it black; the variant never "
         "makes up for a lost black, but runs a pass from 8, which took 12's place: it goes on "
         "because 8's parent 19(R) is red, and rotates at the grandparent 38."},
        {"steps differ, trees end alike",
         "tree both",
         {"insert 2 1 10"},
         "remove 2",
         "first difference, at remove 2: the steps differ, though the trees end alike. Why: a "
         "textbook removal gives the successor 10 the colour of 2 and repairs any black lost at "
         "10's old place: 10(B) takes 2's place; the variant lets 10 keep its own colour: 10(R) "
         "takes it."},
        {"alike", "tree both", {"insert 1 2 3"}, "insert 4 0", ""},
        {"already apart", "tree both", {"insert 1 2 3 6 7 5 4"}, "insert 8", ""},
        {"alike again after clear",
         "tree both",
         {"insert 1 2 3 6 7 5 4", "clear", "insert 1 2 3"},
         "insert 6 7 5 4",
         insertion},
        {"one tree shown", "tree variant", {"insert 1 2 3 6 7 5"}, "insert 4", ""},
        {"the other shown", "tree textbook", {"insert 1 2 3 6 7 5"}, "insert 4", ""},
    };
    for (const Parting& c : cases) {
        rbshell::Session session(quiet_options());
        session.run(c.choice);
        run_lines(session, c.before);
        const rbshell::Result result = session.run(c.line);
        EXPECT_EQ(result.difference, c.difference) << c.name;
        EXPECT_EQ(result.output, c.difference.empty()
                                     ? ""
                                     : fit_to_width(c.difference + "\n", rbshell::DEFAULT_WIDTH))
            << c.name;
    }
}

// Whether a check report (of one tree, or the textbook's of two) says that
// every rule holds.
bool keeps_every_rule(const std::string& report)
{
    const bool empty = report.find("the tree is empty: every rule holds\n") != std::string::npos;
    const bool holds =
        report.find("root is black: yes\n"
                    "no red node has a red child: yes\n"
                    "every path down meets as many black nodes: yes, ") != std::string::npos;
    return empty || holds;
}

// Random scripts with both trees shown: a command that takes trees alike
// to trees that differ always says where; a key that keeps them alike says
// so if its steps differed. (Within a command of several keys the trees
// may part and come together again.) The textbook tree keeps every rule,
// and check on it says so, after every command.
TEST(BothTrees, EveryPartingIsSaidAndTheTextbookKeepsTheRules)
{
    std::size_t partings = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> key(0, 12);
        std::uniform_int_distribution<int> action(0, 2);
        std::uniform_int_distribution<int> count(1, 3);
        rbshell::Session session(quiet_options());
        session.run("tree both");
        for (int i = 0; i < 20; ++i) {
            std::string line = action(random) < 2 ? "insert" : "remove";
            int keys = count(random);
            for (int n = keys; n > 0; --n) {
                line += " " + std::to_string(key(random));
            }
            if (i % 7 == 6) {
                line = "random 5 " + std::to_string(seed * 100 + static_cast<unsigned>(i));
                keys = 5;
            }
            const bool alike_before =
                shape_difference(session.tree().get_root(), session.textbook().get_root()).empty();
            const rbshell::Result result = session.run(line);
            const bool alike_after =
                shape_difference(session.tree().get_root(), session.textbook().get_root()).empty();
            const std::string where = "seed " + std::to_string(seed) + ", " + line;
            if (alike_before && !alike_after) {
                ++partings;
                EXPECT_EQ(result.difference.rfind("first difference, at ", 0), 0U) << where;
                EXPECT_EQ(result.difference.find("though the trees end alike"), std::string::npos)
                    << where;
            }
            if (keys == 1 && alike_before && alike_after && !result.difference.empty()) {
                EXPECT_NE(result.difference.find("though the trees end alike"), std::string::npos)
                    << where;
            }
            EXPECT_EQ(result.difference.find("already differed"), std::string::npos) << where;
            // A difference is said once: trees that differ already say nothing.
            if (!alike_before) {
                EXPECT_EQ(result.difference, "") << where;
            }
            EXPECT_TRUE(keeps_every_rule(session.run("check").output.substr(
                session.run("check").output.find("textbook:\n"))))
                << where;
        }
        session.run("tree textbook");
        EXPECT_TRUE(keeps_every_rule(session.run("check").output)) << seed;
    }
    EXPECT_GT(partings, 30U); // the scripts do part the trees, often
}

} // namespace
