// The textbook tree's trace: for a small tree of each case, drawn in the
// comment, the lines its removal or insertion shows, and over random runs
// a line for every step that names the nodes the step names.

#include <cctype>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compare_support.h"
#include "show/textbook_trace.h"

namespace {

struct TraceCase {
    const char* name;
    std::vector<int> keys;     // inserted, in order
    std::vector<int> removals; // then removed, unwatched
    bool insert;               // then `key` inserted (else removed), watched
    int key;
    std::string trace;
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

// Lower case is red, upper case black, in the drawings.
// clang-format off
const TraceCase CASES[] = {
    // 10: 5, 20 (15, 30). 5 goes: its black is owed by the empty place;
    // the red sibling 20 rises (case 1), then 15 has no red child (case 2)
    // and the extra black moves up into the red 10.
    {"SiblingRedThenChildrenBlack", {10, 5, 20, 15, 30, 25}, {25}, false, 5,
     "  the leaf 5 is cut off its parent 10\n"
     "  paths lost a black: an extra black sits on the empty place left of 10(B)\n"
     "    case 1: the sibling 20(R) is red: 20 made black, the parent 10 made red, rotate at 10\n"
     "    rotate left at 10, which goes down under its right child 20\n"
     "    case 2: neither child of the sibling 15(B) is red: 15 made red, the extra black moves "
     "up to 10(R)\n"
     "    10(R) takes the extra black: made black, it makes up the lost black\n"},
    // The mirror image: -10: -20 (-30, -15), -5.
    {"SiblingRedThenChildrenBlackMirrored", {-10, -5, -20, -15, -30, -25}, {-25}, false, -5,
     "  the leaf -5 is cut off its parent -10\n"
     "  paths lost a black: an extra black sits on the empty place right of -10(B)\n"
     "    case 1: the sibling -20(R) is red: -20 made black, the parent -10 made red, rotate at "
     "-10\n"
     "    rotate right at -10, which goes down under its left child -20\n"
     "    case 2: neither child of the sibling -15(B) is red: -15 made red, the extra black "
     "moves up to -10(R)\n"
     "    -10(R) takes the extra black: made black, it makes up the lost black\n"},
    // 10: 5, 20 (15, -): the near child 15 is red (case 3), then, risen,
    // it has the red far child 20 (case 4).
    {"NearChildRedThenFarChildRed", {10, 5, 20, 15}, {}, false, 5,
     "  the leaf 5 is cut off its parent 10\n"
     "  paths lost a black: an extra black sits on the empty place left of 10(B)\n"
     "    case 3: the sibling 20(B) has a red near child 15(R), its far child is absent: 15 made "
     "black, 20 made red, rotate at 20\n"
     "    rotate right at 20, which goes down under its left child 15\n"
     "    case 4: the sibling 15(B) has a red far child 20(R): 15 takes the colour of the parent "
     "10(B), 10 and 20 made black, rotate at 10; the extra black is worked off\n"
     "    rotate left at 10, which goes down under its right child 15\n"},
    // 10: 5 (-, 7), 20.
    {"NearChildRedThenFarChildRedMirrored", {10, 5, 20, 7}, {}, false, 20,
     "  the leaf 20 is cut off its parent 10\n"
     "  paths lost a black: an extra black sits on the empty place right of 10(B)\n"
     "    case 3: the sibling 5(B) has a red near child 7(R), its far child is absent: 7 made "
     "black, 5 made red, rotate at 5\n"
     "    rotate left at 5, which goes down under its right child 7\n"
     "    case 4: the sibling 7(B) has a red far child 5(R): 7 takes the colour of the parent "
     "10(B), 10 and 5 made black, rotate at 10; the extra black is worked off\n"
     "    rotate right at 10, which goes down under its left child 7\n"},
    // 2: 1, 3: case 2 moves the extra black up to the root, where it goes.
    {"ChildrenBlackUpToTheRoot", {2, 1, 3, 4}, {4}, false, 1,
     "  the leaf 1 is cut off its parent 2\n"
     "  paths lost a black: an extra black sits on the empty place left of 2(B)\n"
     "    case 2: neither child of the sibling 3(B) is red: 3 made red, the extra black moves "
     "up to 2(B)\n"
     "    the extra black reaches the root 2(B) and is dropped: every path lost a black alike\n"},
    // 2: 1, -: the red 1 takes 2's place and its black.
    {"LeftChildTakesTheBlack", {2, 1}, {}, false, 2,
     "  2 has no right child: its left child 1 takes its place\n"
     "  paths lost a black: an extra black sits on 1(R)\n"
     "    1(R) takes the extra black: made black, it makes up the lost black\n"},
    {"RightChildTakesThePlace", {1, 2}, {}, false, 1,
     "  1 has no left child: its right child 2 takes its place\n"
     "  paths lost a black: an extra black sits on 2(R)\n"
     "    2(R) takes the extra black: made black, it makes up the lost black\n"},
    // 7: 2 (1, 5 (4, -)), 11 (8, 14 (-, 15)): the successor 8 takes the
    // black of 7; its own black is owed left of 11, whose far child 15 is red.
    {"SuccessorTakesThePlaceAndColour", {11, 2, 14, 1, 7, 15, 5, 8, 4}, {}, false, 7,
     "  7 has two children: its successor 8 takes its place and colour, now 8(B)\n"
     "  paths lost a black: an extra black sits on the empty place left of 11(R)\n"
     "    case 4: the sibling 14(B) has a red far child 15(R): 14 takes the colour of the "
     "parent 11(R), 11 and 15 made black, rotate at 11; the extra black is worked off\n"
     "    rotate left at 11, which goes down under its right child 14\n"},
    {"RedLeafGoesAlone", {2, 1, 3}, {}, false, 1, "  the leaf 1 is cut off its parent 2\n"},
    {"LastNodeGoes", {7}, {}, false, 7, "  7 was the only node: the tree is empty\n"},
    {"AbsentKeyChangesNothing", {2, 1, 3}, {}, false, 9, "  no node holds 9: nothing changes\n"},
    // The new root is red until the fix-up ends.
    {"InsertIntoEmpty", {}, {}, true, 7,
     "  linked 7 as the root, coloured red\n"
     "    the root 7 made black\n"},
    // 11: 2 (1, 7 (5, 8)), 14 (-, 15): 4 under 5 takes all three cases,
    // in the variant's words but for its fix-up, as the quiz calls it.
    {"InsertionTakesTheVariantsWords", {11, 2, 14, 1, 7, 15, 5, 8}, {}, true, 4,
     "  linked 4 as the left child of 5, coloured red\n"
     "    the parent 5(R) and the uncle 8(R) are red: both made black, the grandparent 7 made "
     "red; the fix-up goes on from the grandparent\n"
     "    7(R) is an inner child of 2(R); the uncle 14(B) is black: rotate at the parent, and the "
     "fix-up goes on from the old parent 2, now below 7\n"
     "    rotate left at 2, which goes down under its right child 7\n"
     "    2(R) is an outer child of 7(R); the uncle 14(B) is black: the parent 7 made black, the "
     "grandparent 11 made red, rotate at the grandparent\n"
     "    rotate right at 11, which goes down under its left child 7\n"},
};
// clang-format on

class TextbookTrace : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TextbookTrace, ReadsAsTheStepsHappened)
{
    const TraceCase& c = GetParam();
    Textbook tree;
    insert_keys(tree, c.keys);
    for (const int key : c.removals) {
        remove_key(tree, key);
    }
    std::string trace;
    tree.set_observer([&](const Step& step) { trace += rbshell::textbook_trace_line(step); });
    if (c.insert) {
        insert_key(tree, c.key);
    } else {
        removal_text(tree, c.key);
    }
    EXPECT_EQ(trace, c.trace);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextbookTrace, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The nodes a line of the textbook's removal must name: the node that
// takes a place, or the place's parent when none does; where the extra
// black sits; the sibling, and the parent whose colour a case changes.
std::vector<const Node*> must_name(const Step& step)
{
    using Kind = Step::Kind;
    switch (step.kind) {
    case Kind::replaced_by_right:
    case Kind::replaced_by_left:
    case Kind::replaced_by_successor:
    case Kind::extra_black:
        return {step.node != nullptr ? step.node : step.parent};
    case Kind::sibling_red:
    case Kind::sibling_children_black:
    case Kind::far_child_red:
        return {step.sibling, step.parent};
    case Kind::near_child_red:
        return {step.sibling};
    case Kind::extra_black_absorbed:
    case Kind::extra_black_at_root:
        return {step.node};
    default:
        return {}; // the variant's words, tested with its trace
    }
}

// Whether `text` has `key` as a number of its own, not within a longer one.
bool names(const std::string& text, int key)
{
    const std::string number = std::to_string(key);
    const auto digit = [&](std::size_t at) {
        return at < text.size() && (std::isdigit(text[at]) != 0 || text[at] == '-');
    };
    for (std::size_t at = text.find(number); at != std::string::npos;
         at = text.find(number, at + 1)) {
        if ((at == 0 || !digit(at - 1)) && !digit(at + number.size())) {
            return true;
        }
    }
    return false;
}

// Every step has a line, and a removal's line names the nodes it must.
TEST(TextbookTrace, EveryStepOfRandomRunsNamesItsNodes)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> key(-40, 40);
    Textbook tree;
    std::size_t named = 0;
    tree.set_observer([&](const Step& step) {
        const std::string text = rbshell::textbook_step_text(step);
        EXPECT_FALSE(text.empty());
        for (const Node* node : must_name(step)) {
            ++named;
            EXPECT_TRUE(names(text, node->get_key())) << text;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        if (i < 500 || rng() % 2 == 0) {
            insert_key(tree, key(rng));
        } else {
            removal_text(tree, key(rng));
        }
    }
    EXPECT_GT(named, 1000U);
}

} // namespace
