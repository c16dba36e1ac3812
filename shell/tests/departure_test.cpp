// Where the variant departs from the textbook tree: for each kind of
// departure, a small command on trees built alike (or, where the variant
// has to have gone its own way first, built by the same keys), the step,
// the sentence and the first node that differs; and, over random keys,
// every node and colour a reason names being true of the trees at the
// moment it speaks of.

#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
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
    // textbook's fix-up does; the second starts from 4, black now, under
    // the red 6, and 4 is 6's inner child: it rotates at 6, and 4 rises
    // into 6's place: 2: 1, 4 (3, 6 (5, 7)).
    {"InsertionRunsItsPassAgain", inserting({1, 2, 3, 6, 7, 5}), inserting({4}),
     Departure::insertion_pass_again, 0,
     "a textbook insertion runs its fix-up once; the variant runs a pass again from the new node "
     "4: it goes on because 4's parent 6(R) is red, though 4(B) is black, and rotates at the "
     "parent 6",
     "4(B) is the right child of 2 in the variant; in the textbook tree 4(B) is the left child of 6"},
    {"TheFirstKeyThatDiffers", {}, inserting({1, 2, 3, 6, 7, 5, 4}),
     Departure::insertion_pass_again, 6,
     "a textbook insertion runs its fix-up once; the variant runs a pass again from the new node "
     "4: it goes on because 4's parent 6(R) is red, though 4(B) is black, and rotates at the "
     "parent 6",
     "4(B) is the right child of 2 in the variant; in the textbook tree 4(B) is the left child of 6"},
    // 9: 6 (5, 7), 17 (15 (10, -), 19), 6 and 17 red: the first pass hangs
    // 13 black under the red 17, with 10 and 15 below it; the second finds
    // the uncle 6 red too, and recolours 6 and 17 black.
    {"ASecondPassThatRecolours", inserting({17, 6, 5, 19, 15, 9, 7, 10}), inserting({13}),
     Departure::insertion_pass_again, 0,
     "a textbook insertion runs its fix-up once; the variant runs a pass again from the new node "
     "13: it goes on because 13's parent 17(R) is red, though 13(B) is black, and recolours, as "
     "the uncle 6(R) is red too",
     "6(B) is the left child of 9 in the variant; in the textbook tree 6(R) is the left child of 9"},
    // 38: 19 (12 (8, -), 31), 41, 19 and 8 red: the red 8 takes the place
    // of the black 12, under the red 19, its outer child. The textbook
    // makes 8 black; the variant's pass from 8 rotates at 38, and 19
    // rises to the root.
    {"LostBlackAgainstAPass", inserting(DEMONSTRATION), removing({12}),
     Departure::pass_not_extra_black, 0,
     "a textbook removal makes up for the black that 12 took away with an extra black on 8(R), "
     "which turns it black; the variant never makes up for a lost black, but runs a pass from 8, "
     "which took 12's place: it goes on because 8's parent 19(R) is red, and rotates at the "
     "grandparent 38",
     "19(B) is the root in the variant; in the textbook tree 19(R) is the left child of 38"},
    // 2 (1, -): the red 1 takes the black root's place; the textbook makes
    // it black for the extra black, the variant's pass for the red root.
    {"ARedRootBothMakeBlack", inserting({2, 1}), removing({2}),
     Departure::pass_not_extra_black, 0,
     "a textbook removal makes up for the black that 2 took away with an extra black on 1(R), "
     "which turns it black; the variant never makes up for a lost black, but runs a pass from 1, "
     "which took 2's place: it goes on because the root 1(R) is red, and makes it black",
     ""},
    // 5: 3 (1, -), 8, all black but 1: the red 1 takes the black 3's place,
    // under the black 5, and no pass changes anything.
    {"LostBlackTurnsARedNodeBlack", inserting({5, 3, 8, 1}), removing({3}),
     Departure::lost_black_unrepaired, 0,
     "a textbook removal makes up for the black that 3 took away with an extra black on 1(R), "
     "which turns it black; the variant never makes up for a lost black",
     "1(R) is the left child of 5 in the variant; in the textbook tree 1(B) is the left child of 5"},
    // 2: 1, 4 (3, 5 (-, 6)), 4 red: the black leaf 1 goes; its sibling 4 is
    // red, so the textbook rotates at 2.
    {"LostBlackWithARedSibling", inserting({1, 2, 3, 4, 5, 6}), removing({1}),
     Departure::lost_black_unrepaired, 0,
     "a textbook removal makes up for the black that 1 took away with an extra black on the empty "
     "place left of 2, which its fix-up works off, first rotating at 2, as the sibling 4(R) is "
     "red; the variant never makes up for a lost black",
     "2(B) is the root in the variant; in the textbook tree 2(B) is the left child of 4"},
    // 2: 1, 3, all black: the leaf 1 goes; 3 has no red child, so the
    // textbook makes it red and moves the extra black up to the root.
    {"LostBlackMovesUp", {{true, 1}, {true, 2}, {true, 3}, {true, 4}, {false, 4}}, removing({1}),
     Departure::lost_black_unrepaired, 0,
     "a textbook removal makes up for the black that 1 took away with an extra black on the empty "
     "place left of 2, which its fix-up works off, first moving it up to 2, as the sibling 3(B) "
     "has no red child; the variant never makes up for a lost black",
     "3(B) is the right child of 2 in the variant; in the textbook tree 3(R) is the right child of 2"},
    // 4: 3, 13 (8, -), 8 red: the leaf 3 goes; its sibling 13 has a red
    // child only on the near side, so the textbook rotates at 13 first, and
    // then at 4.
    {"LostBlackWithARedNearChild", inserting({4, 13, 3, 8}), removing({3}),
     Departure::lost_black_unrepaired, 0,
     "a textbook removal makes up for the black that 3 took away with an extra black on the empty "
     "place left of 4, which its fix-up works off, first rotating at the sibling 13(B), whose "
     "near child 8(R) is red; the variant never makes up for a lost black",
     "4(B) is the root in the variant; in the textbook tree 4(B) is the left child of 8"},
    // 5: 3, 11 (-, 15), 15 red: the leaf 3 goes; the far child 15 is red,
    // so the textbook rotates at 5, and 11 rises to the root.
    {"LostBlackWithARedFarChild", inserting({11, 3, 5, 15}), removing({3}),
     Departure::lost_black_unrepaired, 0,
     "a textbook removal makes up for the black that 3 took away with an extra black on the empty "
     "place left of 5, which its fix-up works off, rotating at 5, as the sibling 11(B) has a red "
     "far child 15(R); the variant never makes up for a lost black",
     "5(B) is the root in the variant; in the textbook tree 5(B) is the left child of 11"},
    // 2: 1, 4 (3, 6 (5, 7)), 4, 5 and 7 red: the successor 3, black as 2,
    // takes 2's place in both; the textbook makes up for the black lost
    // left of 4 by rotating at 4, whose sibling 6 has the red far child 7.
    {"LostBlackOfTheSuccessor", inserting({1, 2, 3, 4, 5, 6, 7}), removing({2}),
     Departure::lost_black_unrepaired, 0,
     "a textbook removal makes up for the black that the successor 3(B) took from its old place "
     "with an extra black on the empty place left of 4, which its fix-up works off, rotating at "
     "4, as the sibling 6(B) has a red far child 7(R); the variant never makes up for a lost black",
     "4(R) is the right child of 3 in the variant; in the textbook tree 4(B) is the left child of 6"},
    // 20: 10, 40 (30, 50 (-, 60)), 40 and 60 red: the search for 25 passes
    // 20, 40 and 30; the pass from 30, black under the red 40, its inner
    // child, rotates at 40.
    {"AbsentKeysPasses", inserting({10, 20, 30, 40, 50, 60}), removing({25}),
     Departure::absent_key_passes, 0,
     "a textbook removal of an absent key changes nothing; the variant still runs a pass from "
     "each node on the search path, and the one from 30 goes on because 30's parent 40(R) is red, "
     "though 30(B) is black, and rotates at the parent 40",
     "30(B) is the right child of 20 in the variant; in the textbook tree 30(B) is the left child of 40"},
    // 2: 1, 10: the red successor 10 takes the root; a pass makes it black,
    // so that the trees end alike.
    {"SuccessorKeepsItsColour", inserting({2, 1, 10}), removing({2}),
     Departure::successor_keeps_colour, 0,
     "a textbook removal gives the successor 10 the colour of 2 and repairs any black lost at "
     "10's old place: 10(B) takes 2's place; the variant lets 10 keep its own colour: 10(R) takes "
     "it",
     ""},
    // 10: 5, 20 (15, 30): the red 30 takes the black 20's place, above the
    // red 15.
    {"SuccessorKeepsItsRed", inserting({10, 5, 20, 15, 30}), removing({20}),
     Departure::successor_keeps_colour, 0,
     "a textbook removal gives the successor 30 the colour of 20 and repairs any black lost at "
     "30's old place: 30(B) takes 20's place; the variant lets 30 keep its own colour: 30(R) takes "
     "it",
     "30(R) is the right child of 10 in the variant; in the textbook tree 30(B) is the right child of 10"},
    // 9: 4 (3 (2, -), 7), 10: the red leaf 2 goes, and the pass from the
    // black 3 under the red 4, its outer child, rotates at 9.
    {"PassFromARemovedLeafsParent", inserting({9, 4, 10, 7, 3, 2}), removing({2}),
     Departure::case_pass, 0,
     "a textbook removal repairs nothing but a lost black, and none was lost here; the variant "
     "runs a pass from 3, the parent of the removed leaf: it goes on because 3's parent 4(R) is "
     "red, though 3(B) is black, and rotates at the grandparent 9",
     "4(B) is the root in the variant; in the textbook tree 4(R) is the left child of 9"},
    // The trees differ before the removal (the variant's passes have rotated
    // already); removing 2 then rotates from 8, high on the search path.
    {"PassFromTheSearchPath", inserting({12, 10, 11, 8, 2, 8, 7, 8, 4}), removing({2}),
     Departure::search_path_passes, 0,
     "a textbook removal works only where the removed node was; the variant runs a pass again "
     "from each node on the search path, and the one from 8 goes on because 8's parent 8(R) is "
     "red, though 8(B) is black, and rotates at the grandparent 11",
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

// The steps one key takes on a tree, each recorded with the whole tree
// just after it.
template <typename Tree>
std::vector<rbshell::StepRecord> key_steps(Tree& tree, const rbshell::KeyChange& change)
{
    std::vector<rbshell::StepRecord> steps;
    const rbshell::TracedKey traced{change.inserting, change.key, 0};
    tree.set_observer([&](const Step& step) {
        steps.push_back(
            rbshell::record_step(step, rbshell::kind_of<Tree>(), tree.get_root(), traced, true));
    });
    std::ostringstream discard;
    if (change.inserting) {
        tree.ins(tree.get_root(), new Node(change.key));
    } else {
        tree.del(tree.get_root(), change.key, discard);
    }
    tree.set_observer({});
    return steps;
}

// Whether what the reason says of a node is true of the tree recorded
// with the step it names: the node is there, at its place, with the
// colour given; its parent, and the side, are as said; an empty place is
// empty.
std::string falsehood(const rbshell::ReasonNode& named, const rbshell::TreeShape& tree)
{
    using Side = rbshell::ReasonNode::Side;
    const auto at = [&](const rbshell::NodeMark& mark) -> const rbshell::ShapeNode* {
        if (mark.position < 0 || static_cast<std::size_t>(mark.position) >= tree.nodes.size()) {
            return nullptr;
        }
        const rbshell::ShapeNode& node = tree.nodes[static_cast<std::size_t>(mark.position)];
        return node.key == mark.key ? &node : nullptr;
    };
    const rbshell::ShapeNode* node = named.node.present ? at(named.node) : nullptr;
    if (named.node.present && node == nullptr) {
        return "no " + std::to_string(named.node.key) + " there";
    }
    if (named.coloured && node->red != named.node.red) {
        return rbshell::tag_of(named.node) + " is of the other colour";
    }
    if (!named.parent.present) {
        return "";
    }
    const rbshell::ShapeNode* parent = at(named.parent);
    if (parent == nullptr) {
        return "no parent " + std::to_string(named.parent.key) + " there";
    }
    const std::int32_t child = named.side == Side::right ? parent->right : parent->left;
    if (node != nullptr && node->parent != named.parent.position) {
        return std::to_string(named.parent.key) + " is not the parent of " +
               std::to_string(named.node.key);
    }
    if (named.side != Side::unsaid && child != (node != nullptr ? named.node.position : -1)) {
        return "the child of " + std::to_string(named.parent.key) + " on that side differs";
    }
    return "";
}

// Every node and colour a reason names: the reason's tags are among the
// nodes it names with their colours, its keys among the nodes it names
// (or the key of the command), and each is true of its tree at its step.
void expect_true_reason(const Comparison& compared, const std::vector<rbshell::StepRecord>& variant,
                        const std::vector<rbshell::StepRecord>& textbook, const std::string& where)
{
    std::set<std::pair<std::int32_t, bool>> tags;
    std::set<std::int32_t> keys{compared.key};
    for (const rbshell::ReasonNode& named : compared.named) {
        const auto& steps = named.tree == rbshell::TreeKind::variant ? variant : textbook;
        ASSERT_LT(named.step, steps.size()) << where;
        ASSERT_TRUE(steps[named.step].has_tree) << where;
        EXPECT_EQ(falsehood(named, steps[named.step].tree), "") << where << ": " << compared.why;
        if (named.node.present) {
            keys.insert(named.node.key);
            if (named.coloured) {
                tags.emplace(named.node.key, named.node.red);
            }
        }
        if (named.parent.present) {
            keys.insert(named.parent.key);
        }
    }
    const std::regex tag(R"((-?\d+)\((R|B)\))");
    for (std::sregex_iterator it(compared.why.begin(), compared.why.end(), tag), end; it != end;
         ++it) {
        EXPECT_EQ(tags.count({std::stoi((*it)[1]), (*it)[2] == "R"}), 1U)
            << where << ": " << (*it)[0] << " in " << compared.why;
    }
    const std::regex key(R"((-?\d+))");
    for (std::sregex_iterator it(compared.why.begin(), compared.why.end(), key), end; it != end;
         ++it) {
        EXPECT_EQ(keys.count(std::stoi((*it)[1])), 1U)
            << where << ": " << (*it)[0] << " in " << compared.why;
    }
}

// Makes the variant's tree the same as `target`, a tree of the same
// distinct keys: level by level, the node that belongs at each place is
// rotated up into it, then given its colour. A loop with a stack of the
// places still to fill.
void make_alike(RB& variant, const Node* target)
{
    struct Place {
        const Node* target;
        Node* parent; // the variant's node above the place, null for the root
        bool right;
    };
    std::vector<Place> places{{target, nullptr, false}};
    while (!places.empty()) {
        const Place place = places.back();
        places.pop_back();
        if (place.target == nullptr) {
            continue;
        }
        Node* node = variant.get_root();
        while (node->get_key() != place.target->get_key()) {
            node =
                place.target->get_key() < node->get_key() ? node->get_lchild() : node->get_rchild();
        }
        while (node->get_parent() != place.parent) {
            Node* above = node->get_parent();
            if (above->get_lchild() == node) {
                variant.right_rot(above);
            } else {
                variant.left_rot(above);
            }
        }
        node->set_color(place.target->get_color());
        places.push_back({place.target->get_lchild(), node, false});
        places.push_back({place.target->get_rchild(), node, true});
    }
}

// Over random insertions and removals of distinct keys on both trees,
// each key run on trees made alike first (the textbook's, which keeps
// every rule) and compared as the session compares it: every reason names
// only nodes and colours that are true of the trees at the step it speaks
// of. Every kind of departure that trees which keep the rules can meet
// comes up; the others need trees already broken.
TEST(Departure, EveryReasonNamesOnlyWhatIsTrueOfTheTrees)
{
    std::map<Departure, std::size_t> met;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> key(0, 60);
        RB variant;
        Textbook textbook;
        std::set<int> held;
        for (int i = 0; i < 120; ++i) {
            const int chosen = key(rng);
            const rbshell::KeyChange change{held.size() < 30 && held.count(chosen) == 0, chosen};
            make_alike(variant, textbook.get_root());
            const auto variant_steps = key_steps(variant, change);
            const auto textbook_steps = key_steps(textbook, change);
            if (change.inserting) {
                held.insert(chosen);
            } else {
                held.erase(chosen);
            }
            const Comparison compared = rbshell::compare_steps(variant_steps, textbook_steps);
            if (!compared.steps_differ) {
                continue;
            }
            ++met[compared.departure];
            const std::string where = "seed " + std::to_string(seed) + ", " +
                                      (change.inserting ? "insert " : "remove ") +
                                      std::to_string(change.key);
            EXPECT_NE(compared.departure, Departure::trees_differed) << where;
            expect_true_reason(compared, variant_steps, textbook_steps, where);
        }
    }
    for (const Departure kind :
         {Departure::insertion_pass_again, Departure::absent_key_passes,
          Departure::successor_keeps_colour, Departure::lost_black_unrepaired,
          Departure::pass_not_extra_black, Departure::case_pass, Departure::search_path_passes}) {
        EXPECT_GT(met[kind], 10U) << static_cast<int>(kind);
    }
}

} // namespace
