// The 2-3-4 tree each red-black tree stands for: the grouping against one
// found another way, over seeded random runs of both trees; the trees that
// break the rules; the drawing; what each insertion and removal case of the
// textbook tree is in 2-3-4 terms, on small trees worked by hand; and that
// `view rb` leaves the shell as it was.

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Red-Black.h"
#include "Textbook.h"
#include "compare_support.h"
#include "core/shape.h"
#include "session/session.h"
#include "session_support.h"
#include "show/two_three_four.h"
#include "show/two_three_four_layout.h"
#include "show/two_three_four_render.h"
#include "small_stack.h"
#include "tree_check.h"

namespace {

// The 2-3-4 tree found another way, for a tree that keeps the rules: a
// black node stands on the level of the black nodes above it, its red
// children with it; walking the nodes in key order, each level's nodes
// come out left to right. Written as the plain form.
std::string counted_form(const Node* root)
{
    std::map<std::size_t, std::vector<std::vector<int>>> levels;
    std::map<const Node*, std::size_t> blacks_above;
    std::vector<const Node*> pending;
    const Node* node = root;
    while (node != nullptr || !pending.empty()) {
        for (; node != nullptr; node = node->get_lchild()) {
            const Node* parent = node->get_parent();
            blacks_above[node] = parent == nullptr ? 0
                                                   : blacks_above.at(parent) +
                                                         (parent->get_color() == BLACK ? 1 : 0);
            pending.push_back(node);
        }
        node = pending.back();
        pending.pop_back();
        if (node->get_color() == BLACK) {
            std::vector<int> keys{node->get_key()};
            for (const Node* child : {node->get_lchild(), node->get_rchild()}) {
                if (child != nullptr && child->get_color() == RED) {
                    keys.push_back(child->get_key());
                }
            }
            std::sort(keys.begin(), keys.end());
            levels[blacks_above.at(node)].push_back(keys);
        }
        node = node->get_rchild();
    }
    std::string form;
    for (const auto& [level, nodes] : levels) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            form += i == 0 ? "[" : "  [";
            for (std::size_t k = 0; k < nodes[i].size(); ++k) {
                form += (k == 0 ? "" : " ") + std::to_string(nodes[i][k]);
            }
            form += "]";
        }
        form += "\n";
    }
    return form;
}

// Every node of a 2-3-4 tree has one key more children than keys, or none,
// and every leaf stands on the last level.
void expect_2_3_4_tree(const rbshell::Grouping& grouping)
{
    ASSERT_TRUE(grouping.is_tree());
    for (const rbshell::FourNode& node : grouping.nodes) {
        ASSERT_GE(node.members.size(), 1U);
        ASSERT_LE(node.members.size(), 3U);
        if (node.children.empty()) {
            ASSERT_EQ(node.level + 1, grouping.levels());
        } else {
            ASSERT_EQ(node.children.size(), node.members.size() + 1);
        }
    }
}

template <typename Tree> void expect_grouped(const Tree& tree, const std::string& where)
{
    const rbshell::TreeShape shape = rbshell::shape_of(tree.get_root());
    const rbshell::Grouping grouping = rbshell::group_234(shape);
    ASSERT_EQ(rbshell::plain_234(shape, grouping), counted_form(tree.get_root())) << where;
    expect_2_3_4_tree(grouping);
}

// Every tree of seeded random runs of the textbook tree, insertions and
// removals mixed, with equal keys among them.
TEST(Grouping, EveryTextbookTreeOfRandomRunsIsTheCountedOne)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> keys(0, 60);
        Textbook tree;
        for (int i = 0; i < 300; ++i) {
            const int key = keys(random);
            if (random() % 3 == 0) {
                std::ostringstream quiet;
                tree.del(tree.get_root(), key, quiet);
            } else {
                insert_key(tree, key);
            }
            expect_grouped(tree, "seed " + std::to_string(seed) + ", step " + std::to_string(i));
        }
    }
}

// The variant's trees, as long as they keep the rules: insertions alone
// keep them for a while from each seed.
TEST(Grouping, VariantTreesThatKeepTheRulesAreTheCountedOne)
{
    std::size_t checked = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> keys(0, 999);
        RB tree;
        for (int i = 0; i < 200; ++i) {
            insert_key(tree, keys(random));
            if (!rule_fault(tree.get_root()).empty()) {
                break;
            }
            expect_grouped(tree, "seed " + std::to_string(seed) + ", key " + std::to_string(i));
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000U);
}

struct BrokenCase {
    const char* name;
    const char* tree; // as compare_support's Drawn reads it
    std::string text; // print 234's
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

const std::string BROKEN =
    "this tree breaks the red-black rules, so it stands for no 2-3-4 tree; the grouping that "
    "can be made:\n";

// clang-format off
const BrokenCase BROKEN_CASES[] = {
    // 6(R) above 5(R): 5 is a node of its own, beside 6's children, and
    // the path down through it meets one black node.
    {"RedPair", "4B(2B(1B,3B),6R(5R,7B))",
     BROKEN + "[4 6]\n[2]  [5]*  [7]\n[1]  [3]\n"
     "* a red node under a red node, drawn as a node of its own\n"
     "the leaves stand on levels 1 to 2 (the root's is 0), not on one, as the black counts differ\n"
     "no red node has a red child: no, 1 pair: 6(R) above 5(R)\n"
     "every path down meets as many black nodes: no, 1 on the path that ends left of 5, 3 on "
     "the one that ends left of 3\n"},
    // The demonstration's first removal: 19 took 12's place, and the path
    // down the left lost a black.
    {"BlackCounts", "19B(8R,38R(31B,41B))",
     BROKEN + "[8 19 38]\n[31]  [41]\n"
     "the leaves stand on levels 0 to 1 (the root's is 0), not on one, as the black counts differ\n"
     "every path down meets as many black nodes: no, 1 on the path that ends left of 8, 2 on "
     "the one that ends left of 41\n"},
    // A red root heads its node as a black one would, and its red child is
    // a node of its own.
    {"RedRoot", "5R(3R,8B)",
     BROKEN + "[5]\n[3]*  [8]\n"
     "* a red node under a red node, drawn as a node of its own\n"
     "root is black: no, the root 5(R) is red\n"
     "no red node has a red child: no, 1 pair: 5(R) above 3(R)\n"
     "every path down meets as many black nodes: no, 1 on the path that ends left of 3, 2 on "
     "the one that ends left of 8\n"},
    // A red root alone breaks only the root's rule: the grouping is a
    // 2-3-4 tree, and the rule is named.
    {"RedRootAlone", "5R(3B,8B)", "[5]\n[3]  [8]\nroot is black: no, the root 5(R) is red\n"},
};
// clang-format on

class Broken : public testing::TestWithParam<BrokenCase> {};

TEST_P(Broken, TheGroupingMarksAndNamesWhatFails)
{
    const compare_test::Drawn drawn(GetParam().tree);
    const rbshell::TreeShape shape = rbshell::shape_of(drawn.root());
    EXPECT_EQ(rbshell::text_234(shape, rbshell::group_234(shape), {}), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(TwoThreeFour, Broken, testing::ValuesIn(BROKEN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell's own, as a person meets it: print 234 on the variant that
// breaks the rules, and on both trees.
TEST(Print, BothTreesEachUnderItsName)
{
    rbshell::Session session(shell_test::quiet_options());
    session.run("insert 41 38 31 12 19 8");
    session.run("remove 12");
    session.run("tree both");
    EXPECT_EQ(session.run("print 234").output,
              "variant, as a 2-3-4 tree:\n" + BROKEN +
                  "[8 19 38]\n[31]  [41]\n"
                  "the leaves stand on levels 0 to 1 (the root's is 0), not on one, as the black "
                  "counts differ\n"
                  "every path down meets as many black nodes: no, 1 on the path that ends left "
                  "of 8, 2 on the one that ends left of 41\n"
                  "textbook, as a 2-3-4 tree:\n[19 38]\n[8]  [31]  [41]\n");
}

// The issue's own example, and its drawing where the columns allow it.
TEST(Print, ThePlainFormThenTheDrawingWhereItFits)
{
    rbshell::Session session(shell_test::quiet_options());
    session.run("tree textbook");
    session.run("insert 10 20 30 40 50 60 70 80 5 15 25");
    const std::string plain = "[20 40 60]\n[5 10 15]  [25 30]  [50]  [70 80]\n";
    EXPECT_EQ(session.run("print 234").output, plain);
    rbshell::RunOptions wide;
    wide.width = 40;
    EXPECT_EQ(session.run("print 234", wide).output, plain + "\n"
                                                             "           [20 40 60]\n"
                                                             "    ┌─────────┬┴─────┬───────┐\n"
                                                             "[5 10 15]  [25 30]  [50]  [70 80]\n");
    rbshell::RunOptions narrow;
    narrow.width = 31;
    EXPECT_EQ(session.run("print 234", narrow).output, plain);
}

// A path as tall as it is large is grouped and laid out in loops, on a
// small stack: each of its black nodes heads a node of its own.
TEST(Grouping, ATallPathNeedsNoStack)
{
    RB tree;
    build_path(tree, 1, 20000);
    const rbshell::TreeShape shape = rbshell::shape_of(tree.get_root());
    std::size_t levels = 0;
    std::size_t boxes = 0;
    ASSERT_TRUE(run_with_stack(SMALL_STACK, [&] {
        const rbshell::Grouping grouping = rbshell::group_234(shape);
        levels = grouping.levels();
        boxes = rbshell::layout_234(shape, grouping).boxes.size();
    }));
    EXPECT_GT(levels, 10000U);
    EXPECT_EQ(boxes, shape.nodes.size() -
                         static_cast<std::size_t>(std::count_if(
                             shape.nodes.begin(), shape.nodes.end(),
                             [&shape](const rbshell::ShapeNode& node) {
                                 return node.red && node.parent >= 0 &&
                                        !shape.nodes[static_cast<std::size_t>(node.parent)].red;
                             })));
}

// During a try, print 234 draws the learner's tree, and each move draws
// it in the view chosen, as a change does.
TEST(Print, TheLearnersTreeDuringATry)
{
    rbshell::Session session;
    shell_test::run_lines(session, {"insert 5 3", "view 234", "try insert 4"});
    EXPECT_EQ(session.run("print 234").output,
              BROKEN + "[3 5]\n[4]*\n" +
                  "* a red node under a red node, drawn as a node of its own\n"
                  "no red node has a red child: no, 1 pair: 3(R) above 4(R)\n");
    EXPECT_EQ(session.run("rotate left 3").output,
              "rotated left at 3: 4 rises into its place\n" + BROKEN + "[4 5]\n[3]*\n" +
                  "* a red node under a red node, drawn as a node of its own\n"
                  "no red node has a red child: no, 1 pair: 4(R) above 3(R)\n");
}

struct MeaningCase {
    const char* name;
    std::vector<std::string> before; // lines run first on the textbook tree
    std::string line;                // then this one, traced
    std::vector<std::string> said;   // what its steps are in 2-3-4 terms, in order
};

void PrintTo(const MeaningCase& c, std::ostream* os) { *os << c.name; }

// The 2-3-4 lines of a trace, without their indentation.
// Quiet, on a screen wide enough for each step's 2-3-4 words whole; the
// fitting of lines to the width is tested apart (output_test.cpp).
rbshell::Options wide_quiet()
{
    rbshell::Options options = shell_test::quiet_options();
    options.width = 1000;
    return options;
}

std::vector<std::string> meanings_of(const std::string& output)
{
    std::vector<std::string> said;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, 6, "2-3-4:") == 0) {
            said.push_back(line.substr(start + 7));
        }
    }
    return said;
}

// Each case's tree drawn in 2-3-4 terms in its comment.
// clang-format off
const MeaningCase MEANING_CASES[] = {
    {"FirstKey", {}, "insert 10",
     {"10 is the only key: the root [10]", "the 2-3-4 tree is unchanged"}},
    // [10]: a 2-node takes a key.
    {"IntoATwoNode", {"insert 10"}, "insert 20", {"20 goes into the leaf [10], now [10 20]"}},
    // [10 20], 20 red: 5 goes to the black 10's free side.
    {"IntoAThreeNode", {"insert 10 20"}, "insert 5", {"5 goes into the leaf [10 20], now [5 10 20]"}},
    // [10 20]: 30 hangs under the red 20, and the 3-node turns to take it.
    {"OuterChildTurns", {"insert 10 20"}, "insert 30",
     {"30 goes into the leaf [10 20], which now holds 3 keys, but 30 hangs under a red key: the "
      "node turns next",
      "the 3-node [10 20] turns so that 20 heads it, and 30, which hung below, joins it: now "
      "[10 20 30]"}},
    // [10 20]: 15 hangs under 20 on the inner side; the two change places,
    // then the node turns.
    {"InnerChildSwapsThenTurns", {"insert 10 20"}, "insert 15",
     {"15 goes into the leaf [10 20], which now holds 3 keys, but 15 hangs under a red key: the "
      "node turns next",
      "15 and 20 change places: 15 is in the node [10 15], and 20 hangs below it",
      "the 3-node [10 15] turns so that 15 heads it, and 20, which hung below, joins it: now "
      "[10 15 20]"}},
    // [1 2 3]: a 4-node root splits, and the tree grows.
    {"RootSplits", {"insert 1 2 3"}, "insert 4",
     {"4 goes into the leaf [1 2 3], a 4-node, which is too full now: it splits next",
      "the 4-node [1 2 3] splits: its middle key 2 goes up as a new root, and the 2-3-4 tree "
      "grows a level; [1] and [3 4] stand apart",
      "the 2-3-4 tree is unchanged"}},
    // [20] over [10] and [30 40 50]: the split sends 40 up beside 20.
    {"LeafSplitsIntoItsParent", {"insert 10 20 30 40 50"}, "insert 60",
     {"60 goes into the leaf [30 40 50], a 4-node, which is too full now: it splits next",
      "the 4-node [30 40 50] splits: its middle key 40 goes up into the node above, now "
      "[20 40]; [30] and [50 60] stand apart"}},
    // [20 40] over [10], [30], [50 60 70]: 60 goes up under the red 40, and
    // the node above turns to take it.
    {"SplitGoesOnUp", {"insert 10 20 30 40 50 60 70"}, "insert 80",
     {"80 goes into the leaf [50 60 70], a 4-node, which is too full now: it splits next",
      "the 4-node [50 60 70] splits: its middle key 60 goes up into the node above, where it "
      "hangs under a red key, a node of its own: the pass goes on from 60; [50] and [70 80] "
      "stand apart",
      "the 3-node [20 40] turns so that 40 heads it, and 60, which hung below, joins it: now "
      "[20 40 60]"}},
    // [10 20]: the red 20 goes.
    {"RedKeyLeaves", {"insert 10 20"}, "remove 20", {"20 leaves the 3-node [10 20], now [10]"}},
    // [10 20]: the black 10 goes, and its red child stays in the node.
    {"BlackKeyLeavesItsRedChild", {"insert 10 20"}, "remove 10",
     {"10 leaves the 3-node [10 20], now [20]", "the 2-3-4 tree is unchanged"}},
    // [5 10], 5 red on the left: the black 10 goes, its left child stays.
    {"BlackKeyLeavesItsRedLeftChild", {"insert 10 5"}, "remove 10",
     {"10 leaves the 3-node [5 10], now [5]", "the 2-3-4 tree is unchanged"}},
    // [15] over [5] and [20 30]: 10's successor leaves its leaf.
    {"SuccessorLeavesItsLeaf", {"insert 10 5 20 15 30"}, "remove 10",
     {"10 gives way to its successor 15, which leaves the 4-node [15 20 30], now [20 30]"}},
    // [2] over [1] and [3 4]: the empty node borrows through the parent
    // (case 4).
    {"Borrowed", {"insert 2 1 3 4"}, "remove 1",
     {"1 leaves the node [1], which is now empty: the extra black sits there",
      "a key borrowed from the sibling [3 4] through the parent: 3 goes up into the parent's "
      "node, now [3], and the parent's 2 comes down into the empty node, now [2]; the sibling "
      "keeps [4]"}},
    // [10] over [5] and [15 20]: the sibling turns its red key to the far
    // side (case 3), then lends (case 4).
    {"TurnedThenBorrowed", {"insert 10 5 20 15"}, "remove 5",
     {"5 leaves the node [5], which is now empty: the extra black sits there",
      "the 3-node [15 20] turns so that 15 heads it",
      "a key borrowed from the sibling [15 20] through the parent: 15 goes up into the parent's "
      "node, now [15], and the parent's 10 comes down into the empty node, now [10]; the "
      "sibling keeps [20]"}},
    // [10 20] over [5], [15], [30]: the red sibling turns the parent's
    // 3-node (case 1), then the empty node merges with 15 and the parent's
    // 10 (case 2), which the red 10 makes up for.
    {"TurnedThenMergedUnderARedParent", {"insert 10 5 20 15 30 25", "remove 25"}, "remove 5",
     {"5 leaves the node [5], which is now empty: the extra black sits there",
      "the 3-node [10 20] turns so that 20 heads it",
      "the empty node and its sibling [15] merge with the parent's key 10: [10 15]; the parent's "
      "node is now [20]",
      "the 2-3-4 tree is unchanged"}},
    // [2] over [1] and [3]: the merge empties the root, which goes.
    {"MergedThenTheRootDropped", {"insert 2 1 3 4", "remove 4"}, "remove 1",
     {"1 leaves the node [1], which is now empty: the extra black sits there",
      "the empty node and its sibling [3] merge with the parent's key 2: [2 3]; the parent's "
      "node is now empty: the extra black moves up to it",
      "the empty root is dropped: the 2-3-4 tree is a level shorter"}},
    {"LastKeyLeaves", {"insert 7"}, "remove 7", {"7 leaves the node [7], which is gone: nothing takes its place"}},
};
// clang-format on

class Meanings : public testing::TestWithParam<MeaningCase> {};

TEST_P(Meanings, EachStepInTwoThreeFourTerms)
{
    rbshell::Session session(wide_quiet());
    session.run("tree textbook");
    shell_test::run_lines(session, GetParam().before);
    session.run("view 234");
    session.run("steps on");
    const rbshell::Result result = session.run(GetParam().line);
    ASSERT_TRUE(result.errors.empty());
    EXPECT_EQ(meanings_of(result.output), GetParam().said);
    ASSERT_EQ(result.fours.size(), result.steps.size());
}

INSTANTIATE_TEST_SUITE_P(Textbook, Meanings, testing::ValuesIn(MEANING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The variant's second pass rotates a black node up into a red one's
// place: no 2-3-4 move does that, and the trace says so.
TEST(Meanings, TheVariantsRepeatedPassIsNoTwoThreeFourMove)
{
    rbshell::Session session(wide_quiet());
    shell_test::run_lines(session, {"insert 1 2 3 6 7 5", "view 234", "steps on"});
    EXPECT_EQ(meanings_of(session.run("insert 4").output),
              (std::vector<std::string>{
                  "4 goes into the leaf [3 5], which now holds 3 keys, but 4 hangs under a red "
                  "key: the node turns next",
                  "4 and 5 change places: 4 is in the node [3 4], and 5 hangs below it",
                  "the 3-node [3 4] turns so that 4 heads it, and 5, which hung below, joins it: "
                  "now [3 4 5]",
                  "the node [2 6] becomes [3 4 6]: no 2-3-4 move does this"}));
}

// The trace draws the 2-3-4 tree after each move, below its words: the
// empty node stands where the key left, on either side, and goes once the
// extra black is worked off.
TEST(Meanings, TheEmptyNodeStandsWhereTheKeyLeft)
{
    struct Case {
        std::string keys;
        std::string line;
        std::string drawn;
        bool last; // the trace ends with it
    };
    const std::string note = "    [] a node that lost its key: the extra black sits there\n";
    const std::vector<Case> cases{
        {"insert 2 1 3 4", "remove 1",
         "    2-3-4: 1 leaves the node [1], which is now empty: the extra black sits there\n"
         "    [2]\n    []  [3 4]\n" +
             note,
         false},
        {"insert 3 2 4 1", "remove 4",
         "    2-3-4: 4 leaves the node [4], which is now empty: the extra black sits there\n"
         "    [3]\n    [1 2]  []\n" +
             note,
         false},
        {"insert 2 1 3 4", "remove 1", "      [3]\n      [2]  [4]\n", true},
    };
    for (const Case& c : cases) {
        rbshell::Session session(wide_quiet());
        shell_test::run_lines(session, {"tree textbook", c.keys, "view 234", "steps on"});
        const std::string output = session.run(c.line).output;
        const std::size_t at = output.find(c.drawn);
        ASSERT_NE(at, std::string::npos) << output;
        EXPECT_EQ(at + c.drawn.size() == output.size(), c.last) << output;
    }
}

// What a step moved, by key, for the page to mark: the key that goes in,
// the middle key pushed up, the keys a borrowing moves, the parent's key a
// merge brings down.
TEST(Meanings, TheKeysThatMoved)
{
    struct Case {
        std::vector<std::string> before;
        std::string line;
        std::vector<std::vector<int>> moved; // of each step shown, in order
    };
    const std::vector<Case> cases{
        {{"insert 1 2 3"}, "insert 4", {{4}, {2}, {}}},
        {{"insert 2 1 3 4"}, "remove 1", {{}, {3, 2}}},
        {{"insert 2 1 3 4", "remove 4"}, "remove 1", {{}, {2}, {}}},
        {{"insert 10 20"}, "insert 15", {{15}, {15, 20}, {20}}},
        {{"insert 10 5 20 15 30"}, "remove 10", {{15}}},
    };
    for (const Case& c : cases) {
        rbshell::Session session(wide_quiet());
        shell_test::run_lines(session, {"tree textbook", "view 234"});
        shell_test::run_lines(session, c.before);
        rbshell::RunOptions how;
        how.record_steps = true;
        const rbshell::Result result = session.run(c.line, how);
        ASSERT_EQ(result.fours.size(), result.steps.size());
        std::vector<std::vector<int>> moved;
        for (std::size_t i = 0; i < result.fours.size(); ++i) {
            if (!result.fours[i].shown) {
                continue;
            }
            std::vector<int> keys;
            for (const std::int32_t at : result.fours[i].meaning.moved) {
                keys.push_back(result.steps[i].tree.nodes.at(static_cast<std::size_t>(at)).key);
            }
            moved.push_back(keys);
        }
        EXPECT_EQ(moved, c.moved) << c.line;
    }
}

// With the 2-3-4 tree in view, a change draws it, alone or after the
// picture; with view rb, the shell shows what it showed before the view
// existed, byte for byte, and keeps no 2-3-4 readings.
TEST(View, WhatAChangeDraws)
{
    const std::vector<std::string> script{"insert 5 3 8", "steps on", "insert 1", "remove 3",
                                          "tree both",    "insert 9", "check"};
    rbshell::Session plain;
    rbshell::Session viewed;
    viewed.run("view rb");
    for (const std::string& line : script) {
        rbshell::RunOptions how;
        how.record_steps = true;
        const rbshell::Result a = plain.run(line, how);
        const rbshell::Result b = viewed.run(line, how);
        EXPECT_EQ(a.output, b.output) << line;
        EXPECT_TRUE(b.fours.empty()) << line;
    }
    rbshell::Session session;
    session.run("insert 2 1");
    session.run("view 234");
    EXPECT_EQ(session.run("insert 3").output, "[1 2 3]\n");
    session.run("view both");
    EXPECT_EQ(session.run("remove 1").output, "    .——— 3(R)\n——— 2(B)\nas a 2-3-4 tree:\n[2 3]\n");
    EXPECT_EQ(session.run("print").output, "    .——— 3(R)\n——— 2(B)\n");
}

} // namespace
