// Insertion, removal and printing: each case builds a tree, removes a few
// keys, and is checked against the picture it leaves.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference_tree.h"
#include "tree_check.h"

namespace {

// Insert `keys` in order, then remove `removals` in order.
struct Case {
    const char* name;
    std::vector<int> keys;
    std::vector<int> removals;
    std::string expected; // what the removals wrote, then the final picture
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Root 12, with 9 (right child 10) and 15 (right child 28).
const std::vector<int> SMALL{9, 12, 15, 28, 10};

// The table keeps one case per block, as written.
// clang-format off
const Case CASES[] = {
    {"Empty", {}, {}, ""},
    {"SingleNode", {7}, {}, "——— 7(B)\n"},
    {"NegativeKey", {-5}, {}, "——— -5(B)\n"},
    {"TwoRedChildren", {2, 1, 3}, {},
     "    .——— 3(R)\n"
     "——— 2(B)\n"
     "    `——— 1(R)\n"},
    {"LeftChildOnly", {2, 1}, {},
     "——— 2(B)\n"
     "    `——— 1(R)\n"},
    {"RightChildOnly", {2, 3}, {},
     "    .——— 3(R)\n"
     "——— 2(B)\n"},
    {"BarsBetweenChildAndParent", SMALL, {},
     "        .——— 28(R)\n"
     "    .——— 15(B)\n"
     "——— 12(B)\n"
     "   |    .——— 10(R)\n"
     "    `——— 9(B)\n"},
    {"EqualKeysGoRight", {5, 5, 5}, {},
     "    .——— 5(R)\n"
     "——— 5(B)\n"
     "    `——— 5(R)\n"},
    {"Ascending1To7", {1, 2, 3, 4, 5, 6, 7}, {},
     "            .——— 7(R)\n"
     "        .——— 6(B)\n"
     "       |    `——— 5(R)\n"
     "    .——— 4(R)\n"
     "   |    `——— 3(B)\n"
     "——— 2(B)\n"
     "    `——— 1(B)\n"},
    // The pass from 4 at an enclosing level of the descent rotates again.
    {"RepeatedPassesRotateAgain", {1, 2, 3, 6, 7, 5, 4}, {},
     "            .——— 7(B)\n"
     "        .——— 6(R)\n"
     "       |    `——— 5(R)\n"
     "    .——— 4(B)\n"
     "   |    `——— 3(R)\n"
     "——— 2(B)\n"
     "    `——— 1(B)\n"},
    {"RemoveOnlyNode", {7}, {7}, ""},
    {"RemoveRootWithLeftChildOnly", {2, 1}, {2},
     "——— 1(B)\n"},
    {"RemoveRootWhoseRightChildSucceeds", {2, 1, 3}, {2},
     "——— 3(B)\n"
     "    `——— 1(R)\n"},
    {"RemoveRootWithDeeperSuccessor", SMALL, {12},
     "    .——— 28(R)\n"
     "——— 15(B)\n"
     "   |    .——— 10(R)\n"
     "    `——— 9(B)\n"},
    {"RemoveFirstOfEqualKeys", {5, 5, 5}, {5},
     "——— 5(B)\n"
     "    `——— 5(R)\n"},
    {"RemoveFromEmpty", {}, {3}, ABSENT_KEY_LINE},
    {"RemoveAbsentLeavesTreeAlone", SMALL, {11},
     ABSENT_KEY_LINE + "        .——— 28(R)\n"
              "    .——— 15(B)\n"
              "——— 12(B)\n"
              "   |    .——— 10(R)\n"
              "    `——— 9(B)\n"},
    // The search for 25 ends below 30; the pass from 30 then rotates it up.
    {"RemoveAbsentStillRunsPasses",
     {10, 20, 30, 40, 50, 60}, {25},
     ABSENT_KEY_LINE + "                .——— 60(R)\n"
              "            .——— 50(B)\n"
              "        .——— 40(R)\n"
              "    .——— 30(B)\n"
              "——— 20(B)\n"
              "    `——— 10(B)\n"},
};
// clang-format on

class TreeCase : public ::testing::TestWithParam<Case> {};

// Every line, the picture's and the absent-key line alike, is flushed as
// soon as it is written, so each flush pushes out exactly one line: on
// standard output, and on a stream the caller names.
TEST_P(TreeCase, LeavesTheExpectedPicture)
{
    RB tree;
    const Flushes output = flushed([&] {
        insert_keys(tree, GetParam().keys);
        for (const int key : GetParam().removals) {
            remove_key(tree, key);
        }
        tree.display(tree.get_root(), nullptr, false);
    });
    EXPECT_EQ(output.pieces, lines_of(GetParam().expected));
    EXPECT_EQ(output.unflushed, "");
    EXPECT_EQ(link_fault(tree), "");

    RB twin;
    const Flushes streamed = flushes_of([&](std::ostream& out) {
        insert_keys(twin, GetParam().keys);
        for (const int key : GetParam().removals) {
            twin.del(twin.get_root(), key, out);
        }
        twin.display(out, twin.get_root(), nullptr, false);
    });
    EXPECT_EQ(streamed.pieces, output.pieces);
    EXPECT_EQ(streamed.unflushed, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeCase, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture cannot tell equal keys apart; the links can. The third 5
// enters right of the second, and the pass rotates the second up.
TEST(Tree, EqualKeysRotateTheSecondToTheRoot)
{
    RB tree;
    Node* first = new Node(5);
    Node* second = new Node(5);
    Node* third = new Node(5);
    for (Node* node : {first, second, third}) {
        tree.ins(tree.get_root(), node);
    }
    EXPECT_EQ(tree.get_root(), second);
    EXPECT_EQ(second->get_lchild(), first);
    EXPECT_EQ(second->get_rchild(), third);
    EXPECT_EQ(first->get_parent(), second);
    EXPECT_EQ(third->get_parent(), second);
}

// The tree links the node it is handed red (black only as the first root),
// whatever colour the caller left it.
TEST(Tree, LinksANodeHandedOverBlackAsRed)
{
    RB tree;
    insert_key(tree, 2);
    Node* node = new Node(1);
    node->set_color(BLACK);
    tree.ins(tree.get_root(), node);
    EXPECT_EQ(picture(tree), "——— 2(B)\n"
                             "    `——— 1(R)\n");
}

TEST(Tree, RemovingTheLastNodeEmptiesTheTree)
{
    RB tree;
    insert_key(tree, 7);
    remove_key(tree, 7);
    EXPECT_EQ(tree.get_root(), nullptr);
    insert_key(tree, 8);
    ASSERT_NE(tree.get_root(), nullptr);
    EXPECT_EQ(tree.get_root()->get_key(), 8);
    EXPECT_EQ(tree.get_root()->get_color(), BLACK);
}

// The printer takes the caller's trunk chain and which side the subtree
// hangs from; it draws that chain at the start of each line and changes the
// caller's own trunk as it goes. Each chain is listed outermost first.
struct CallerChain {
    const char* name;
    std::vector<std::string> segments;
    bool is_right;
};

void PrintTo(const CallerChain& c, std::ostream* os) { *os << c.name; }

// clang-format off
const CallerChain CHAINS[] = {
    {"NoneAsRoot", {}, false},
    {"NoneOnTheRight", {}, true},
    {"BlankOnTheLeft", {"    "}, false},
    {"BarOnTheRight", {"   |"}, true},
    {"WideOwnSegmentOnTheLeft", {".———"}, false},
    {"RootThenBarOnTheRight", {"———", "   |"}, true},
    {"ThreeLevelsOnTheLeft", {"———", "    ", "`———"}, false},
};
// clang-format on

class CallerChainCase : public ::testing::TestWithParam<CallerChain> {};

// Builds the chain, returning its innermost trunk (null for no chain).
Trunk* make_chain(std::vector<Trunk>& chain, const std::vector<std::string>& segments)
{
    chain.clear();
    chain.reserve(segments.size());
    for (const std::string& segment : segments) {
        chain.push_back({chain.empty() ? nullptr : &chain.back(), segment});
    }
    return chain.empty() ? nullptr : &chain.back();
}

std::vector<std::string> segments_of(const std::vector<Trunk>& chain)
{
    std::vector<std::string> segments;
    segments.reserve(chain.size());
    for (const Trunk& trunk : chain) {
        segments.push_back(trunk.segment);
    }
    return segments;
}

TEST_P(CallerChainCase, EverySubtreePrintsAsTheRecursivePrinterPrintsIt)
{
    const CallerChain& c = GetParam();
    RB tree;
    insert_keys(tree, {834, 807, 512, 882, 127, 675, 75, 216, 822, 249, 114, 689, 625, 974});
    const reference::Tree oracle;
    for (NodeWalk walk(tree.get_root()); walk.node() != nullptr; walk.advance()) {
        const Node* node = walk.node();
        std::vector<Trunk> chain;
        std::vector<Trunk> expected_chain;
        Trunk* const outer = make_chain(chain, c.segments);
        Trunk* const expected_outer = make_chain(expected_chain, c.segments);
        const Flushes printed =
            flushes_of([&](std::ostream& out) { tree.display(out, node, outer, c.is_right); });
        std::ostringstream expected_text;
        oracle.display(expected_text, node, expected_outer, c.is_right);
        const std::string expected = expected_text.str();
        EXPECT_EQ(printed.pieces, lines_of(expected)) << "subtree of " << node->get_key();
        EXPECT_EQ(printed.unflushed, "") << "subtree of " << node->get_key();
        EXPECT_EQ(segments_of(chain), segments_of(expected_chain))
            << "caller's chain after the subtree of " << node->get_key();

        // The form that writes to standard output, under a chain of its own.
        // Its node is not const, though it changes nothing.
        Trunk* const own_outer = make_chain(chain, c.segments);
        Node* const same = const_cast<Node*>(node);
        const Flushes written = flushed([&] { tree.display(same, own_outer, c.is_right); });
        EXPECT_EQ(written.pieces, lines_of(expected)) << "subtree of " << node->get_key();
        EXPECT_EQ(written.unflushed, "") << "subtree of " << node->get_key();
        EXPECT_EQ(segments_of(chain), segments_of(expected_chain))
            << "caller's chain after the subtree of " << node->get_key() << " on standard output";
    }
}

TEST_P(CallerChainCase, ShowTrunksWritesTheChainOutermostFirst)
{
    std::vector<Trunk> chain;
    Trunk* const innermost = make_chain(chain, GetParam().segments);
    std::string expected;
    for (const std::string& segment : GetParam().segments) {
        expected += segment;
    }
    std::ostringstream streamed;
    showTrunks(streamed, innermost);
    EXPECT_EQ(streamed.str(), expected);
    const Flushes written = flushed([&] { showTrunks(innermost); });
    EXPECT_EQ(written.unflushed, expected);
    EXPECT_TRUE(written.pieces.empty()) << "showTrunks ends no line, so it flushes nothing";
}

INSTANTIATE_TEST_SUITE_P(Chains, CallerChainCase, ::testing::ValuesIn(CHAINS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Node, StartsRedAndUnlinked)
{
    const Node node(42);
    EXPECT_EQ(node.get_key(), 42);
    EXPECT_EQ(node.get_color(), RED);
    EXPECT_EQ(node.get_parent(), nullptr);
    EXPECT_EQ(node.get_lchild(), nullptr);
    EXPECT_EQ(node.get_rchild(), nullptr);
}

} // namespace
