// The textbook tree: pictures of small trees worked out by hand, one for
// each case of its fix-ups and the mirror image; the steps it reports for
// some of them; and long runs checked after every operation against
// std::multiset and the red-black rules, watched and unwatched, with an
// observer that throws now and then.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Textbook.h"
#include "tree_check.h"

namespace {

bool is_red(const Node* node) { return node != nullptr && node->get_color() == RED; }

// Insert `keys`, remove `removals`, all in order.
struct PictureCase {
    const char* name;
    std::vector<int> keys;
    std::vector<int> removals;
    std::string expected; // what the removals wrote, then the final picture
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

// Lower case in the comments is red, upper case black.
// 11: 2 (1, 7 (5, 8)), 14 (-, 15), the tree of the book's first insertion
// figure, and the key it inserts, 4, which takes all three cases in turn.
const std::vector<int> BOOK{11, 2, 14, 1, 7, 15, 5, 8};
const std::vector<int> BOOK_AND_4{11, 2, 14, 1, 7, 15, 5, 8, 4};
// 10: 5, 20 (15 (-, -), 30); 25 was inserted to make 20 red, and removed.
const std::vector<int> RED_SIBLING{10, 5, 20, 15, 30, 25};
// The mirror image: -10: -20 (-30, -15), -5.
const std::vector<int> RED_SIBLING_MIRRORED{-10, -5, -20, -15, -30, -25};

// The table keeps one case per block, as written.
// clang-format off
const PictureCase PICTURES[] = {
    {"Empty", {}, {}, ""},
    {"RootIsMadeBlack", {7}, {}, "——— 7(B)\n"},
    // 2: 1, 3: 0 under 1 makes 1 and 3 black, 2 red, and then black again.
    {"RedUncle", {2, 1, 3, 0}, {},
     "    .——— 3(B)\n"
     "——— 2(B)\n"
     "    `——— 1(B)\n"
     "        `——— 0(R)\n"},
    {"RedUncleMirrored", {2, 1, 3, 4}, {},
     "        .——— 4(R)\n"
     "    .——— 3(B)\n"
     "——— 2(B)\n"
     "    `——— 1(B)\n"},
    // 3 (2 (1)): 2 black, 3 red, rotate right at 3.
    {"OuterChild", {3, 2, 1}, {},
     "    .——— 3(R)\n"
     "——— 2(B)\n"
     "    `——— 1(R)\n"},
    {"OuterChildMirrored", {1, 2, 3}, {},
     "    .——— 3(R)\n"
     "——— 2(B)\n"
     "    `——— 1(R)\n"},
    // 3 (1 (-, 2)): rotate left at 1, then the outer case at 3.
    {"InnerChild", {3, 1, 2}, {},
     "    .——— 3(R)\n"
     "——— 2(B)\n"
     "    `——— 1(R)\n"},
    {"InnerChildMirrored", {1, 3, 2}, {},
     "    .——— 3(R)\n"
     "——— 2(B)\n"
     "    `——— 1(R)\n"},
    // 4 under 5: red uncle 8; then 7 is the inner child of 2 under 11 with
    // black uncle 14: rotate left at 2, then right at 11.
    {"AllThreeInsertionCases", BOOK_AND_4, {},
     "            .——— 15(R)\n"
     "        .——— 14(B)\n"
     "    .——— 11(R)\n"
     "   |    `——— 8(B)\n"
     "——— 7(B)\n"
     "   |    .——— 5(B)\n"
     "   |   |    `——— 4(R)\n"
     "    `——— 2(R)\n"
     "        `——— 1(B)\n"},
    {"AllThreeInsertionCasesMirrored", {-11, -2, -14, -1, -7, -15, -5, -8, -4}, {},
     "        .——— -1(B)\n"
     "    .——— -2(R)\n"
     "   |   |    .——— -4(R)\n"
     "   |    `——— -5(B)\n"
     "——— -7(B)\n"
     "   |    .——— -8(B)\n"
     "    `——— -11(R)\n"
     "        `——— -14(B)\n"
     "            `——— -15(R)\n"},
    // 5b goes right of 5a, 5c right of 5b: the outer case, mirrored.
    {"EqualKeysGoRight", {5, 5, 5}, {},
     "    .——— 5(R)\n"
     "——— 5(B)\n"
     "    `——— 5(R)\n"},
    {"RedLeafGoesWithoutFixUp", {2, 1, 3}, {1},
     "    .——— 3(R)\n"
     "——— 2(B)\n"},
    // 2 (1): the left child 1 takes 2's place, and the extra black.
    {"LeftChildTakesThePlaceAndTheBlack", {2, 1}, {2}, "——— 1(B)\n"},
    {"RightChildTakesThePlaceAndTheBlack", {1, 2}, {1}, "——— 2(B)\n"},
    {"LastNodeGoes", {7}, {7}, ""},
    // 10: 5, 20 (15, 30): the extra black left of red 20 moves up into it.
    {"SiblingChildrenBlackUnderRedParent", RED_SIBLING, {25, 15},
     "        .——— 30(R)\n"
     "    .——— 20(B)\n"
     "——— 10(B)\n"
     "    `——— 5(B)\n"},
    {"SiblingChildrenBlackUnderRedParentMirrored", RED_SIBLING, {25, 30},
     "    .——— 20(B)\n"
     "   |    `——— 15(R)\n"
     "——— 10(B)\n"
     "    `——— 5(B)\n"},
    // 2: 1, 3, all black (4 made them so): the extra black reaches the root.
    {"SiblingChildrenBlackUpToTheRoot", {2, 1, 3, 4}, {4, 1},
     "    .——— 3(R)\n"
     "——— 2(B)\n"},
    {"SiblingChildrenBlackUpToTheRootMirrored", {2, 1, 3, 4}, {4, 3},
     "——— 2(B)\n"
     "    `——— 1(R)\n"},
    // 10: 5, 20 (15, 30): 20 black, 10 red, rotate left at 10; then 15,
    // the new sibling, is made red and 10 black.
    {"RedSibling", RED_SIBLING, {25, 5},
     "    .——— 30(B)\n"
     "——— 20(B)\n"
     "   |    .——— 15(R)\n"
     "    `——— 10(B)\n"},
    {"RedSiblingMirrored", RED_SIBLING_MIRRORED, {-25, -5},
     "    .——— -10(B)\n"
     "   |    `——— -15(R)\n"
     "——— -20(B)\n"
     "    `——— -30(B)\n"},
    // 10: 5, 20 (15): 15 black, 20 red, rotate right at 20; then 15 has
    // the red far child 20: rotate left at 10.
    {"NearChildRed", {10, 5, 20, 15}, {5},
     "    .——— 20(B)\n"
     "——— 15(B)\n"
     "    `——— 10(B)\n"},
    {"NearChildRedMirrored", {10, 5, 20, 7}, {20},
     "    .——— 10(B)\n"
     "——— 7(B)\n"
     "    `——— 5(B)\n"},
    // 10: 5, 20 (15, 30): rotate left at 10, which takes the near child 15.
    {"FarChildRed", {10, 5, 20, 15, 30}, {5},
     "    .——— 30(B)\n"
     "——— 20(B)\n"
     "   |    .——— 15(R)\n"
     "    `——— 10(B)\n"},
    {"FarChildRedMirrored", {-10, -5, -20, -15, -30}, {-5},
     "    .——— -10(B)\n"
     "   |    `——— -15(R)\n"
     "——— -20(B)\n"
     "    `——— -30(B)\n"},
    // 2: 1, 3: the successor 3 is the right child and takes 2's colour.
    {"RootsRightChildSucceeds", {2, 1, 3}, {2},
     "——— 3(B)\n"
     "    `——— 1(R)\n"},
    // The tree AllThreeInsertionCases leaves: the successor 8 leaves the
    // extra black left of 11, whose far child 15 is red.
    {"RootWithTwoChildren", BOOK_AND_4, {7},
     "        .——— 15(B)\n"
     "    .——— 14(R)\n"
     "   |    `——— 11(B)\n"
     "——— 8(B)\n"
     "   |    .——— 5(B)\n"
     "   |   |    `——— 4(R)\n"
     "    `——— 2(R)\n"
     "        `——— 1(B)\n"},
    {"AbsentKey", {2, 1, 3}, {9},
     "Node does not exist in the tree\n"
     "    .——— 3(R)\n"
     "——— 2(B)\n"
     "    `——— 1(R)\n"},
};
// clang-format on

class TextbookPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(TextbookPicture, LeavesTheTreeDrawn)
{
    const PictureCase& c = GetParam();
    Textbook tree;
    insert_keys(tree, c.keys);
    std::string written;
    for (const int key : c.removals) {
        written += removal_text(tree, key);
    }
    EXPECT_EQ(written + picture(tree), c.expected);
    EXPECT_EQ(link_fault(tree), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TextbookPicture, ::testing::ValuesIn(PICTURES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Textbook, AnAbsentKeyWritesItsLineAndChangesNothing)
{
    Textbook tree;
    insert_keys(tree, {2, 1, 3});
    const std::string before = picture(tree);
    const Flushes flushes = flushes_of([&](std::ostream& out) {
        const Removal done = tree.del(tree.get_root(), 9, out);
        EXPECT_FALSE(done.removed);
        EXPECT_FALSE(done.changed);
    });
    EXPECT_EQ(flushes.pieces, std::vector<std::string>{ABSENT_KEY_LINE});
    EXPECT_EQ(flushes.unflushed, "");
    EXPECT_EQ(picture(tree), before);

    Textbook empty;
    EXPECT_EQ(removal_text(empty, 9), ABSENT_KEY_LINE);
    EXPECT_EQ(flushed([&] { empty.del(empty.get_root(), 9); }).pieces,
              std::vector<std::string>{ABSENT_KEY_LINE});
}

// The tree links the node it is handed red, whatever colour the caller left
// it.
TEST(Textbook, LinksANodeHandedOverBlackAsRed)
{
    Textbook tree;
    insert_key(tree, 2);
    Node* node = new Node(1);
    node->set_color(BLACK);
    tree.ins(tree.get_root(), node);
    EXPECT_EQ(picture(tree), "——— 2(B)\n"
                             "    `——— 1(R)\n");
}

TEST(Textbook, RemovalFindsTheFirstEqualKeyOnTheWayDown)
{
    // 5a: 3, 5b (-, 5c): the search stops at the root, 5a, whose successor
    // 5b takes its place.
    Textbook tree;
    insert_keys(tree, {5, 3, 5, 5});
    const Node* root = tree.get_root();
    const Node* second = root->get_rchild();
    ASSERT_EQ(root->get_key(), 5);
    const Removal done = tree.del(tree.get_root(), 5, std::cout);
    EXPECT_TRUE(done.removed);
    EXPECT_TRUE(done.changed);
    EXPECT_EQ(tree.get_root(), second);
    EXPECT_EQ(in_order(tree), (std::vector<int>{3, 5, 5}));
}

// Names nodes for the step texts: the key and the colour the node has when
// the step is told.
std::string name(const Node* node) { return node == nullptr ? "none" : describe(node); }

// Where the extra black sits, and its sibling.
std::string place(const Step& step)
{
    if (step.parent == nullptr) {
        return name(step.node) + " at the root";
    }
    return name(step.node) + (step.is_right ? " right of " : " left of ") + name(step.parent) +
           ", sibling " + name(step.sibling);
}

std::string text_of(const Step& step)
{
    const auto family = [&] {
        return name(step.node) + " parent " + name(step.parent) + " uncle " + name(step.uncle) +
               " grandparent " + name(step.grandparent);
    };
    const std::string key = std::to_string(step.key);
    switch (step.kind) {
    case Step::Kind::linked:
        return "linked " + name(step.node) + " under " + name(step.parent);
    case Step::Kind::red_uncle:
        return "red uncle: " + family();
    case Step::Kind::inner_child:
        return "inner child: " + family();
    case Step::Kind::outer_child:
        return "outer child: " + family();
    case Step::Kind::rotated_left:
        return "rotated left at " + name(step.node) + " under " + name(step.parent);
    case Step::Kind::rotated_right:
        return "rotated right at " + name(step.node) + " under " + name(step.parent);
    case Step::Kind::root_black:
        return "root black " + name(step.node);
    case Step::Kind::absent:
        return "absent " + key;
    case Step::Kind::replaced_by_right:
        return "replaced " + key + " by its right child " + name(step.node) + " under " +
               name(step.parent);
    case Step::Kind::replaced_by_left:
        return "replaced " + key + " by its left child " + name(step.node) + " under " +
               name(step.parent);
    case Step::Kind::replaced_by_successor:
        return "replaced " + key + " by its successor " + name(step.node) + " under " +
               name(step.parent);
    case Step::Kind::extra_black:
        return "extra black: " + place(step);
    case Step::Kind::sibling_red:
        return "sibling red: " + place(step);
    case Step::Kind::sibling_children_black:
        return "sibling's children black: " + place(step);
    case Step::Kind::near_child_red:
        return "near child red: " + place(step);
    case Step::Kind::far_child_red:
        return "far child red: " + place(step);
    case Step::Kind::extra_black_absorbed:
        return "absorbed by " + name(step.node);
    case Step::Kind::extra_black_at_root:
        return "dropped at the root " + name(step.node);
    case Step::Kind::pass:
    case Step::Kind::settled:
    case Step::Kind::removed_leaf:
    case Step::Kind::removed_left:
    case Step::Kind::removed_successor:
        break;
    }
    return "a step of RB's";
}

// Build a tree from `keys` and `removals` unwatched, then watch one
// insertion (`insert`) or removal of `key`.
struct StepCase {
    const char* name;
    std::vector<int> keys;
    std::vector<int> removals;
    bool insert;
    int key;
    std::vector<std::string> steps;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const StepCase STEPS[] = {
    {"InsertIntoEmpty", {}, {}, true, 7,
     {"linked 7(R) under none",
      "root black 7(B)"}},
    {"RedUncleUpToTheRoot", {2, 1, 3}, {}, true, 0,
     {"linked 0(R) under 1(R)",
      "red uncle: 0(R) parent 1(B) uncle 3(B) grandparent 2(R)",
      "root black 2(B)"}},
    {"AllThreeInsertionCases", BOOK, {}, true, 4,
     {"linked 4(R) under 5(R)",
      "red uncle: 4(R) parent 5(B) uncle 8(B) grandparent 7(R)",
      "inner child: 7(R) parent 2(R) uncle 14(B) grandparent 11(B)",
      "rotated left at 2(R) under 7(R)",
      "outer child: 2(R) parent 7(B) uncle 14(B) grandparent 11(R)",
      "rotated right at 11(R) under 7(B)"}},
    {"OuterChildMirrored", {1, 2}, {}, true, 3,
     {"linked 3(R) under 2(R)",
      "outer child: 3(R) parent 2(B) uncle none grandparent 1(R)",
      "rotated left at 1(R) under 2(B)"}},
    {"AbsentKey", {2, 1, 3}, {}, false, 9, {"absent 9"}},
    {"RedLeaf", {2, 1, 3}, {}, false, 1, {"replaced 1 by its right child none under 2(B)"}},
    {"LeftChildTakesTheBlack", {2, 1}, {}, false, 2,
     {"replaced 2 by its left child 1(R) under none",
      "extra black: 1(R) at the root",
      "absorbed by 1(B)"}},
    {"LastNodeGoes", {7}, {}, false, 7, {"replaced 7 by its right child none under none"}},
    {"RedSibling", RED_SIBLING, {25}, false, 5,
     {"replaced 5 by its right child none under 10(B)",
      "extra black: none left of 10(B), sibling 20(R)",
      "sibling red: none left of 10(R), sibling 20(B)",
      "rotated left at 10(R) under 20(B)",
      "sibling's children black: none left of 10(R), sibling 15(R)",
      "absorbed by 10(B)"}},
    {"SiblingChildrenBlackUpToTheRoot", {2, 1, 3, 4}, {4}, false, 1,
     {"replaced 1 by its right child none under 2(B)",
      "extra black: none left of 2(B), sibling 3(B)",
      "sibling's children black: none left of 2(B), sibling 3(R)",
      "dropped at the root 2(B)"}},
    {"NearChildRed", {10, 5, 20, 15}, {}, false, 5,
     {"replaced 5 by its right child none under 10(B)",
      "extra black: none left of 10(B), sibling 20(B)",
      "near child red: none left of 10(B), sibling 20(R)",
      "rotated right at 20(R) under 15(B)",
      "far child red: none left of 10(B), sibling 15(B)",
      "rotated left at 10(B) under 15(B)"}},
    {"NearChildRedMirrored", {10, 5, 20, 7}, {}, false, 20,
     {"replaced 20 by its right child none under 10(B)",
      "extra black: none right of 10(B), sibling 5(B)",
      "near child red: none right of 10(B), sibling 5(R)",
      "rotated left at 5(R) under 7(B)",
      "far child red: none right of 10(B), sibling 7(B)",
      "rotated right at 10(B) under 7(B)"}},
    {"RootsRightChildSucceeds", {2, 1, 3}, {}, false, 2,
     {"replaced 2 by its successor 3(B) under none"}},
    // BOOK after inserting 4 (see the pictures): the successor 8 was black.
    {"RootWithTwoChildren", BOOK_AND_4, {}, false, 7,
     {"replaced 7 by its successor 8(B) under none",
      "extra black: none left of 11(R), sibling 14(B)",
      "far child red: none left of 11(B), sibling 14(R)",
      "rotated left at 11(B) under 14(R)"}},
};
// clang-format on

class TextbookSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(TextbookSteps, ReportsTheExpectedSteps)
{
    const StepCase& c = GetParam();
    Textbook tree;
    insert_keys(tree, c.keys);
    for (const int key : c.removals) {
        remove_key(tree, key);
    }
    std::vector<std::string> steps;
    tree.set_observer([&](const Step& step) {
        steps.push_back(text_of(step));
        EXPECT_EQ(link_fault(tree), "") << steps.back();
    });
    if (c.insert) {
        insert_key(tree, c.key);
    } else {
        std::ostringstream out;
        tree.del(tree.get_root(), c.key, out);
    }
    EXPECT_EQ(steps, c.steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextbookSteps, ::testing::ValuesIn(STEPS),
                         [](const auto& info) { return std::string(info.param.name); });

// Mostly a narrow range, so that equal and absent keys are common, with
// the extremes and an occasional wide key mixed in.
int random_key(std::mt19937& rng)
{
    const unsigned pick = rng() % 20;
    if (pick == 0) {
        return INT_MIN;
    }
    if (pick == 1) {
        return INT_MAX;
    }
    if (pick == 2) {
        return static_cast<int>(static_cast<std::int32_t>(rng()));
    }
    return static_cast<int>(rng() % 61) - 30;
}

// A textbook tree run beside std::multiset, each operation checked: what
// it writes and says it did, the keys, the links, the rules and the height.
class TextbookRun : public ::testing::Test {
protected:
    void insert(int key)
    {
        const Flushes written = flushed([&] { insert_key(tree, key); });
        EXPECT_TRUE(written.pieces.empty() && written.unflushed.empty()) << "inserting " << key;
        model.insert(key);
        check("inserting " + std::to_string(key));
    }

    void remove(int key)
    {
        const bool present = model.count(key) > 0;
        const std::string before = picture(tree);
        std::ostringstream written;
        const Removal done = tree.del(tree.get_root(), key, written);
        EXPECT_EQ(written.str(), present ? "" : ABSENT_KEY_LINE) << "removing " << key;
        EXPECT_EQ(done.removed, present) << "removing " << key;
        EXPECT_EQ(done.changed, present) << "removing " << key;
        if (present) {
            model.erase(model.find(key));
        } else {
            EXPECT_EQ(picture(tree), before) << "removing the absent " << key;
        }
        check("removing " + std::to_string(key));
    }

    void check(const std::string& step)
    {
        ASSERT_EQ(in_order(tree), std::vector<int>(model.begin(), model.end())) << step;
        ASSERT_EQ(link_fault(tree), "") << step;
        ASSERT_EQ(rule_fault(tree.get_root()), "") << step;
        ASSERT_TRUE(height_within_bound(tree)) << step << ": height " << height(tree);
    }

    // Removes a present key about two times in three, a random one otherwise.
    void remove_some(std::mt19937& rng)
    {
        if (!model.empty() && rng() % 3 != 0) {
            auto at = model.begin();
            std::advance(at, static_cast<std::ptrdiff_t>(rng() % model.size()));
            remove(*at);
        } else {
            remove(random_key(rng));
        }
    }

    void drain(std::mt19937& rng)
    {
        while (!model.empty() && !HasFatalFailure()) {
            remove_some(rng);
        }
        EXPECT_EQ(tree.get_root(), nullptr);
    }

    Textbook tree;
    std::multiset<int> model;
};

TEST_F(TextbookRun, SeededRandomRunsKeepTheRules)
{
    for (unsigned seed = 1; seed <= 6 && !HasFatalFailure(); ++seed) {
        std::mt19937 rng(seed);
        for (int step = 0; step < 3000 && !HasFatalFailure(); ++step) {
            // Grow for a while, then shrink, so that removal meets trees
            // of every size.
            const bool growing = (step / 500) % 2 == 0;
            if (rng() % 4 != 0 ? growing : !growing) {
                insert(random_key(rng));
            } else {
                remove_some(rng);
            }
        }
        drain(rng);
    }
}

TEST_F(TextbookRun, AscendingThenRemovedAscending)
{
    for (int key = 1; key <= 300 && !HasFatalFailure(); ++key) {
        insert(key);
    }
    for (int key = 1; key <= 300 && !HasFatalFailure(); ++key) {
        remove(key);
    }
}

TEST_F(TextbookRun, DescendingThenRemovedAscending)
{
    for (int key = 300; key >= 1 && !HasFatalFailure(); --key) {
        insert(key);
    }
    for (int key = 1; key <= 300 && !HasFatalFailure(); ++key) {
        remove(key);
    }
}

TEST_F(TextbookRun, EqualKeysAndExtremes)
{
    for (int i = 0; i < 100 && !HasFatalFailure(); ++i) {
        insert(i % 3 == 0 ? INT_MIN : i % 3 == 1 ? INT_MAX : 42);
    }
    for (int i = 0; i < 101 && !HasFatalFailure(); ++i) {
        remove(i % 2 == 0 ? 42 : INT_MIN);
    }
    std::mt19937 rng(7);
    drain(rng);
}

TEST_F(TextbookRun, RootsRemovedUntilEmpty)
{
    for (int key = 1; key <= 255 && !HasFatalFailure(); ++key) {
        insert((key * 37) % 256);
    }
    while (tree.get_root() != nullptr && !HasFatalFailure()) {
        remove(tree.get_root()->get_key());
    }
    EXPECT_TRUE(model.empty());
}

// Every kind of step the textbook tree reports, by name.
const std::map<Step::Kind, std::string> TEXTBOOK_KINDS{
    {Step::Kind::linked, "linked"},
    {Step::Kind::red_uncle, "red_uncle"},
    {Step::Kind::inner_child, "inner_child"},
    {Step::Kind::outer_child, "outer_child"},
    {Step::Kind::rotated_left, "rotated_left"},
    {Step::Kind::rotated_right, "rotated_right"},
    {Step::Kind::root_black, "root_black"},
    {Step::Kind::absent, "absent"},
    {Step::Kind::replaced_by_right, "replaced_by_right"},
    {Step::Kind::replaced_by_left, "replaced_by_left"},
    {Step::Kind::replaced_by_successor, "replaced_by_successor"},
    {Step::Kind::extra_black, "extra_black"},
    {Step::Kind::sibling_red, "sibling_red"},
    {Step::Kind::sibling_children_black, "sibling_children_black"},
    {Step::Kind::near_child_red, "near_child_red"},
    {Step::Kind::far_child_red, "far_child_red"},
    {Step::Kind::extra_black_absorbed, "extra_black_absorbed"},
    {Step::Kind::extra_black_at_root, "extra_black_at_root"},
};

// The names of the kinds the textbook tree reports that are not in `seen`.
std::vector<std::string> missing_kinds(const std::set<Step::Kind>& seen)
{
    std::vector<std::string> missing;
    for (const auto& [kind, kind_name] : TEXTBOOK_KINDS) {
        if (seen.count(kind) == 0) {
            missing.push_back(kind_name);
        }
    }
    return missing;
}

// Checks every step against the tree as it stands when told, and keeps an
// unwatched twin driven alike, which must end each operation the same.
class WatchedTextbook : public ::testing::Test {
protected:
    WatchedTextbook()
    {
        watched.set_observer([this](const Step& step) { check_step(step); });
    }

    void insert(int key)
    {
        begin("inserting " + std::to_string(key));
        insert_key(watched, key);
        insert_key(plain, key);
        finish();
    }

    void remove(int key)
    {
        begin("removing " + std::to_string(key));
        sought = key;
        EXPECT_EQ(removal_text(watched, key), removal_text(plain, key)) << what;
        finish();
    }

    // Removes the root until the tree is empty.
    void drain_by_roots()
    {
        while (watched.get_root() != nullptr && !HasFatalFailure()) {
            remove(watched.get_root()->get_key());
        }
    }

    std::set<Step::Kind> kinds_seen() const { return seen; }

private:
    void begin(std::string operation)
    {
        what = std::move(operation);
        steps = 0;
    }

    void finish()
    {
        EXPECT_GT(steps, 0U) << what;
        EXPECT_EQ(shape_difference(watched.get_root(), plain.get_root()), "") << what;
    }

    void check_step(const Step& step)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(link_fault(watched), "");
        seen.insert(step.kind);
        const bool opening = step.kind == Step::Kind::linked || step.kind == Step::Kind::absent ||
                             step.kind == Step::Kind::replaced_by_right ||
                             step.kind == Step::Kind::replaced_by_left ||
                             step.kind == Step::Kind::replaced_by_successor;
        EXPECT_EQ(opening, steps == 0) << "the first step names the operation, and only it";
        ++steps;
        switch (step.kind) {
        case Step::Kind::linked:
            EXPECT_EQ(step.node->get_parent(), step.parent);
            EXPECT_EQ(step.node->get_color(), RED);
            break;
        case Step::Kind::red_uncle:
        case Step::Kind::inner_child:
        case Step::Kind::outer_child:
            check_insertion_case(step);
            break;
        case Step::Kind::rotated_left:
        case Step::Kind::rotated_right:
            EXPECT_EQ(step.node->get_parent(), step.parent);
            EXPECT_EQ(step.kind == Step::Kind::rotated_left ? step.parent->get_lchild()
                                                            : step.parent->get_rchild(),
                      step.node);
            break;
        case Step::Kind::root_black:
            EXPECT_EQ(step.node, watched.get_root());
            EXPECT_EQ(step.node->get_color(), BLACK);
            break;
        case Step::Kind::absent:
            EXPECT_EQ(step.key, sought);
            break;
        case Step::Kind::replaced_by_right:
        case Step::Kind::replaced_by_left:
        case Step::Kind::replaced_by_successor:
            check_replaced(step);
            break;
        case Step::Kind::extra_black:
        case Step::Kind::sibling_red:
        case Step::Kind::sibling_children_black:
        case Step::Kind::near_child_red:
        case Step::Kind::far_child_red:
            check_extra_black(step);
            break;
        case Step::Kind::extra_black_absorbed:
        case Step::Kind::extra_black_at_root:
            EXPECT_EQ(step.node->get_color(), BLACK);
            if (step.kind == Step::Kind::extra_black_at_root) {
                EXPECT_EQ(step.node, watched.get_root());
            }
            break;
        case Step::Kind::pass:
        case Step::Kind::settled:
        case Step::Kind::removed_leaf:
        case Step::Kind::removed_left:
        case Step::Kind::removed_successor:
            ADD_FAILURE() << "the textbook tree reported a step of RB's";
            break;
        }
    }

    static void check_insertion_case(const Step& step)
    {
        const Node* parent = step.parent;
        const Node* grandparent = step.grandparent;
        ASSERT_NE(grandparent, nullptr);
        EXPECT_EQ(step.node->get_parent(), parent);
        EXPECT_EQ(parent->get_parent(), grandparent);
        const bool parent_is_left = grandparent->get_lchild() == parent;
        EXPECT_EQ(step.uncle,
                  parent_is_left ? grandparent->get_rchild() : grandparent->get_lchild());
        const bool node_is_outer = (parent->get_lchild() == step.node) == parent_is_left;
        if (step.kind == Step::Kind::red_uncle) {
            EXPECT_FALSE(is_red(parent));
            EXPECT_FALSE(is_red(step.uncle));
            EXPECT_TRUE(is_red(grandparent));
        } else if (step.kind == Step::Kind::inner_child) {
            EXPECT_FALSE(node_is_outer);
            EXPECT_TRUE(is_red(parent));
            EXPECT_FALSE(is_red(step.uncle));
        } else {
            EXPECT_TRUE(node_is_outer);
            EXPECT_FALSE(is_red(parent));
            EXPECT_TRUE(is_red(grandparent));
            EXPECT_FALSE(is_red(step.uncle));
        }
    }

    void check_replaced(const Step& step) const
    {
        EXPECT_EQ(step.key, sought);
        if (step.node != nullptr) {
            EXPECT_EQ(step.node->get_parent(), step.parent);
        }
        if (step.parent == nullptr) {
            EXPECT_EQ(watched.get_root(), step.node);
        } else if (step.node != nullptr) {
            EXPECT_TRUE(step.parent->get_lchild() == step.node ||
                        step.parent->get_rchild() == step.node);
        }
        if (step.kind == Step::Kind::replaced_by_successor) {
            EXPECT_GE(step.node->get_key(), sought);
            ASSERT_NE(step.node->get_lchild(), nullptr);
        } else if (step.kind == Step::Kind::replaced_by_left) {
            ASSERT_NE(step.node, nullptr);
            EXPECT_LE(step.node->get_key(), sought);
        }
    }

    // The extra black is where the step says, and each case has made the
    // colours it names.
    static void check_extra_black(const Step& step)
    {
        const Node* parent = step.parent;
        if (parent == nullptr) {
            EXPECT_EQ(step.kind, Step::Kind::extra_black);
            return;
        }
        EXPECT_EQ(step.is_right ? parent->get_rchild() : parent->get_lchild(), step.node);
        const Node* sibling = step.is_right ? parent->get_lchild() : parent->get_rchild();
        EXPECT_EQ(step.sibling, sibling);
        ASSERT_NE(sibling, nullptr) << "a black node's sibling is never absent";
        const Node* near = step.is_right ? sibling->get_rchild() : sibling->get_lchild();
        const Node* far = step.is_right ? sibling->get_lchild() : sibling->get_rchild();
        if (step.kind != Step::Kind::extra_black) {
            EXPECT_FALSE(is_red(step.node)) << "a case is taken for a black node, or none";
        }
        switch (step.kind) {
        case Step::Kind::sibling_red:
            EXPECT_FALSE(is_red(sibling));
            EXPECT_TRUE(is_red(parent));
            break;
        case Step::Kind::sibling_children_black:
            EXPECT_TRUE(is_red(sibling));
            EXPECT_FALSE(is_red(near) || is_red(far));
            break;
        case Step::Kind::near_child_red:
            EXPECT_TRUE(is_red(sibling));
            EXPECT_FALSE(is_red(near));
            EXPECT_FALSE(is_red(far));
            break;
        case Step::Kind::far_child_red:
            EXPECT_FALSE(is_red(parent));
            EXPECT_FALSE(is_red(far));
            break;
        default:
            break;
        }
    }

    Textbook watched;
    Textbook plain;
    std::string what;
    std::size_t steps = 0;
    int sought = 0;
    std::set<Step::Kind> seen;
};

TEST_F(WatchedTextbook, EveryStepReadsConsistentlyAndWatchingChangesNothing)
{
    for (unsigned seed = 1; seed <= 4 && !HasFatalFailure(); ++seed) {
        std::mt19937 rng(seed);
        for (int step = 0; step < 2000 && !HasFatalFailure(); ++step) {
            const bool growing = (step / 250) % 2 == 0;
            const int key = static_cast<int>(rng() % 80) - 40;
            if (rng() % 4 != 0 ? growing : !growing) {
                insert(key);
            } else {
                remove(key);
            }
        }
        drain_by_roots();
    }
    EXPECT_EQ(missing_kinds(kinds_seen()), std::vector<std::string>{});
}

// An observer that throws stops the operation where it is: the links stay
// consistent and the keys right, though the colours may break the rules.
// The tree goes on working on such colourings (a red root under a new
// node, a black node with no sibling), and releases everything.
TEST(Textbook, ThrowingObserverLeavesTheLinksConsistent)
{
    struct Stop {};
    std::mt19937 rng(11);
    Textbook tree;
    std::multiset<int> model;
    std::size_t countdown = 0;
    std::set<Step::Kind> thrown_at;
    std::size_t broken = 0; // operations after which the colours broke a rule
    tree.set_observer([&](const Step& step) {
        if (countdown > 0 && --countdown == 0) {
            thrown_at.insert(step.kind);
            throw Stop{};
        }
    });
    for (int step = 0; step < 6000 && !::testing::Test::HasFatalFailure(); ++step) {
        // Grow, then shrink, often down to a handful of nodes, half the
        // time by removing the root.
        const bool growing = (step / 200) % 2 == 0;
        int key = static_cast<int>(rng() % 80) - 40;
        countdown = rng() % 3 == 0 ? 1 + rng() % 8 : 0;
        try {
            if (rng() % 4 != 0 ? growing : !growing) {
                model.insert(key);
                insert_key(tree, key);
            } else {
                if (tree.get_root() != nullptr && rng() % 2 == 0) {
                    key = tree.get_root()->get_key();
                }
                if (model.count(key) > 0) {
                    model.erase(model.find(key));
                }
                std::ostringstream out;
                tree.del(tree.get_root(), key, out);
            }
        } catch (const Stop&) {
        }
        ASSERT_EQ(link_fault(tree), "") << "step " << step;
        ASSERT_EQ(in_order(tree), std::vector<int>(model.begin(), model.end())) << step;
        broken += rule_fault(tree.get_root()).empty() ? 0 : 1;
    }
    // Thrown at every kind of step that more work can follow; the others
    // end their operation.
    for (const Step::Kind last :
         {Step::Kind::absent, Step::Kind::root_black, Step::Kind::extra_black_absorbed,
          Step::Kind::extra_black_at_root}) {
        thrown_at.insert(last);
    }
    EXPECT_EQ(missing_kinds(thrown_at), std::vector<std::string>{});
    EXPECT_GT(broken, 0U) << "the tree never ran with its colours broken";
}

} // namespace
