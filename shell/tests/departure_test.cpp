// Where the variant departs from the textbook tree: for each kind of
// departure, a small command on trees built alike (or, where the variant
// has to have gone its own way first, built by the same keys), the step,
// the sentence and the first node that differs.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compare_support.h"
#include "show/departure.h"

namespace {

using compare_test::inserting;
using compare_test::recorded;
using compare_test::removing;
using rbshell::Comparison;
using rbshell::Departure;
using rbshell::KeyChange;

struct DepartureCase {
    const char* name;
    std::vector<KeyChange> before; // run on both trees first
    std::vector<KeyChange> command;
    Departure departure;
    std::size_t key_index;
    std::string why;
    std::string node; // the first node that differs, or "" when the trees agree
};

void PrintTo(const DepartureCase& c, std::ostream* os) { *os << c.name; }

const std::vector<int> DEMONSTRATION{41, 38, 31, 12, 19, 8};

// clang-format off
const DepartureCase CASES[] = {
    {"SameSteps", inserting({1, 2, 3}), inserting({4}), Departure::none, 0, "", ""},
    // 2: 1, 6 (3 (-, 5), 7): the first pass makes 6 (4 (3, 5), 7), as the
    // textbook does; the second, from the black 4 under the red 6, rotates
    // 4 up: 2: 1, 4 (3, 6 (5, 7)).
    {"InsertionRunsItsPassAgain", inserting({1, 2, 3, 6, 7, 5}), inserting({4}),
     Departure::insertion_pass_again, 0,
     "a textbook insertion runs its fix-up once and stops when the parent is black; the variant "
     "runs it again from 4, now black",
     "4(B) is the right child of 2 in the variant; in the textbook tree 4(B) is the left child of 6"},
    {"TheFirstKeyThatDiffers", {}, inserting({1, 2, 3, 6, 7, 5, 4}),
     Departure::insertion_pass_again, 6,
     "a textbook insertion runs its fix-up once and stops when the parent is black; the variant "
     "runs it again from 4, now black",
     "4(B) is the right child of 2 in the variant; in the textbook tree 4(B) is the left child of 6"},
    // 38: 19 (12 (8, -), 31), 41: the red 8 takes the place of the black 12.
    {"LostBlackNotMadeUp", inserting(DEMONSTRATION), removing({12}),
     Departure::lost_black_unrepaired, 0,
     "a textbook removal makes up for the black that 12 took away with an extra black on 8(R), "
     "which its fix-up works off; the variant never makes up for a lost black",
     "19(B) is the root in the variant; in the textbook tree 19(R) is the left child of 38"},
    // 20: 10, 40 (30, 50 (-, 60)): the pass from 30 rotates it up.
    {"AbsentKeysPasses", inserting({10, 20, 30, 40, 50, 60}), removing({25}),
     Departure::absent_key_passes, 0,
     "a textbook removal of an absent key changes nothing; the variant still runs its fix-up from "
     "each node on the search path, here from 30",
     "30(B) is the right child of 20 in the variant; in the textbook tree 30(B) is the left child of 40"},
    // 2: 1, 10: the red successor 10 takes the root; a pass makes it black,
    // so that the trees end alike.
    {"SuccessorKeepsItsColour", inserting({2, 1, 10}), removing({2}),
     Departure::successor_keeps_colour, 0,
     "a textbook removal gives the successor 10 the colour of 2 and repairs any black lost at "
     "10's old place; the variant lets 10 keep its own colour",
     ""},
    // 10: 5, 20 (15, 30): the red 30 takes the black 20's place, above the
    // red 15.
    {"SuccessorKeepsItsRed", inserting({10, 5, 20, 15, 30}), removing({20}),
     Departure::successor_keeps_colour, 0,
     "a textbook removal gives the successor 30 the colour of 20 and repairs any black lost at "
     "30's old place; the variant lets 30 keep its own colour",
     "30(R) is the right child of 10 in the variant; in the textbook tree 30(B) is the right child of 10"},
    // 9: 4 (3 (2, -), 7), 10: the red leaf 2 goes, and the pass from the
    // black 3 under the red 4 rotates 4 up.
    {"PassFromARemovedLeafsParent", inserting({9, 4, 10, 7, 3, 2}), removing({2}),
     Departure::case_pass, 0,
     "a textbook removal repairs nothing but a lost black; the variant runs its fix-up from 3 as "
     "an insertion does",
     "4(B) is the root in the variant; in the textbook tree 4(R) is the left child of 9"},
    // The trees differ before the removal (the variant's passes have rotated
    // already); removing 2 then rotates from 8, high on the search path.
    {"PassFromTheSearchPath", inserting({12, 10, 11, 8, 2, 8, 7, 8, 4}), removing({2}),
     Departure::search_path_passes, 0,
     "a textbook removal works only where the removed node was; the variant runs its fix-up again "
     "from each node on the search path, here from 8",
     "8(B) is the root in the variant; in the textbook tree 8(R) is the left child of 11"},
    // Inserting 8 takes the same steps in both, into trees that differ.
    {"TreesDifferedBefore", inserting({1, 2, 3, 6, 7, 5, 4}), inserting({8}),
     Departure::trees_differed, 0, "the two trees already differed before this command",
     "4(B) is the right child of 2 in the variant; in the textbook tree 4(B) is the left child of 6"},
};
// clang-format on

class Departures : public ::testing::TestWithParam<DepartureCase> {};

TEST_P(Departures, TellTheFirstStepTheSentenceAndTheFirstNode)
{
    const DepartureCase& c = GetParam();
    RB variant;
    Textbook textbook;
    recorded(variant, c.before);
    recorded(textbook, c.before);
    const auto variant_steps = recorded(variant, c.command);
    const auto textbook_steps = recorded(textbook, c.command);
    const Comparison compared = rbshell::compare_runs(variant_steps, textbook_steps,
                                                      variant.get_root(), textbook.get_root());
    EXPECT_EQ(compared.departure, c.departure);
    EXPECT_EQ(compared.key_index, c.key_index);
    EXPECT_EQ(compared.why, c.why);
    EXPECT_EQ(compared.node.found ? rbshell::node_difference_text(compared.node) : "", c.node);
}

INSTANTIATE_TEST_SUITE_P(Cases, Departures, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A removal of a node with no left child in trees that differ (only the
// variant's trees have a right child with a left subtree there). The
// variant: 20: 10 (-, 14 (12, -)), 30, its successor 12 rising; the
// textbook: 20: 10 (-, 14), 30, the red 14 rising and made black.
TEST(Departure, TheRightChildAgainstASuccessorFromFurtherDown)
{
    using rbshell::NodeMark;
    using rbshell::StepRecord;
    using Kind = Step::Kind;
    const compare_test::Drawn variant("20B(12R(-,14B),30B)");
    const compare_test::Drawn textbook("20B(14B,30B)");
    const auto step = [](Kind kind, NodeMark node, NodeMark parent) {
        StepRecord record;
        record.kind = kind;
        record.key = 10;
        record.node = node;
        record.parent = parent;
        return record;
    };
    const NodeMark none;
    const NodeMark root{true, 20, false};
    const std::vector<StepRecord> variant_steps{
        step(Kind::removed_successor, {true, 12, true}, root)};
    const std::vector<StepRecord> textbook_steps{
        step(Kind::replaced_by_right, {true, 14, true}, root),
        step(Kind::extra_black, {true, 14, true}, root),
        step(Kind::extra_black_absorbed, {true, 14, false}, none)};
    const Comparison compared =
        rbshell::compare_runs(variant_steps, textbook_steps, variant.root(), textbook.root());
    EXPECT_EQ(compared.departure, Departure::right_child_not_successor);
    EXPECT_EQ(compared.variant_step, std::optional<std::size_t>(0));
    EXPECT_EQ(compared.textbook_step, std::optional<std::size_t>(0));
    EXPECT_EQ(compared.why, "10 has no left child: a textbook removal lets its right child 14 "
                            "take its place; the variant takes the successor 12 from further down");
    EXPECT_EQ(rbshell::node_difference_text(compared.node),
              "12(R) is the left child of 20 in the variant; in the textbook tree there is no 12");
}

// The steps that differ first, by their place in each list: the variant's
// second pass has no like step in the textbook's, which ends its key there.
TEST(Departure, NamesTheFirstStepsWithNoLikeStep)
{
    RB variant;
    Textbook textbook;
    const auto keys = inserting({1, 2, 3, 6, 7, 5, 4});
    const auto variant_steps = recorded(variant, keys);
    const auto textbook_steps = recorded(textbook, keys);
    const Comparison compared = rbshell::compare_runs(variant_steps, textbook_steps,
                                                      variant.get_root(), textbook.get_root());
    ASSERT_TRUE(compared.steps_differ);
    ASSERT_TRUE(compared.variant_step.has_value());
    const rbshell::StepRecord& first = variant_steps[*compared.variant_step];
    EXPECT_EQ(first.kind, Step::Kind::inner_child);
    EXPECT_EQ(first.key, 4);
    EXPECT_EQ(first.parent.key, 6);
    EXPECT_FALSE(compared.textbook_step.has_value());
}

// The first node that differs is looked for level by level, each level
// from the left: a difference higher up comes before one further down
// however far left, and of two in one level the left one comes first.
TEST(Departure, TheFirstNodeThatDiffersIsTheHighestThenTheLeftmost)
{
    struct Pair {
        const char* variant;
        const char* textbook;
        std::string node;
    };
    const std::vector<Pair> cases{
        {"2B(1R,3R)", "2B(1R,3R)", ""},
        {"2B(1R,3R)", "2B(1B,3B)",
         "1(R) is the left child of 2 in the variant; in the textbook tree 1(B) is the left child "
         "of 2"},
        {"4B(2B(1R,-),6R)", "4B(2B,6B)",
         "6(R) is the right child of 4 in the variant; in the textbook tree 6(B) is the right "
         "child of 4"},
        {"4B(2B(1R,-),6B)", "4B(2B,6B(-,7R))",
         "1(R) is the left child of 2 in the variant; in the textbook tree there is no 1"},
        {"4B(2B,6B(-,7R))", "4B(2B(1R,-),6B)",
         "there is no 1 in the variant; in the textbook tree 1(R) is the left child of 2"},
        {"2B(1B,3B)", "1B(-,2R(-,3B))",
         "2(B) is the root in the variant; in the textbook tree 2(R) is the right child of 1"},
    };
    for (const Pair& c : cases) {
        const compare_test::Drawn variant(c.variant);
        const compare_test::Drawn textbook(c.textbook);
        const Comparison compared = rbshell::compare_runs({}, {}, variant.root(), textbook.root());
        EXPECT_FALSE(compared.steps_differ);
        EXPECT_EQ(compared.node.found ? rbshell::node_difference_text(compared.node) : "", c.node)
            << c.variant << " against " << c.textbook;
        EXPECT_EQ(compared.departure, c.node.empty() ? Departure::none : Departure::trees_differed);
    }
}

} // namespace
