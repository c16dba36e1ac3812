// The steps the tree reports to its observer: for small trees, the exact
// sequence of steps one insertion or removal reports; on long random runs,
// that the passes and rotations reported are exactly those the plain
// recursive form makes, that the tree reads consistently after every step,
// and that watching changes nothing.

#include <cstddef>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "reference_tree.h"
#include "tree_check.h"

namespace {

// Names nodes for the step texts: the key and the colour the node has when
// the step is told, with a letter for the order of insertion when the key
// was inserted more than once ("5b(R)" is the second 5).
class Names {
public:
    void add(const Node* node)
    {
        const std::size_t seen = inserted[node->get_key()]++;
        letters[node] = static_cast<char>('a' + seen);
    }

    std::string operator()(const Node* node) const
    {
        if (node == nullptr) {
            return "none";
        }
        std::string name = std::to_string(node->get_key());
        if (inserted.at(node->get_key()) > 1) {
            name += letters.at(node);
        }
        return name + (node->get_color() == RED ? "(R)" : "(B)");
    }

private:
    std::map<int, std::size_t> inserted;
    std::map<const Node*, char> letters;
};

std::string text_of(const Step& step, const Names& name)
{
    const auto range = [&] {
        std::string text = std::to_string(step.number);
        if (step.kind == Step::Kind::settled && step.last != step.number) {
            text += "-" + std::to_string(step.last);
        }
        return text + "/" + std::to_string(step.count);
    };
    const auto family = [&] {
        return name(step.node) + " parent " + name(step.parent) + " uncle " + name(step.uncle) +
               " grandparent " + name(step.grandparent);
    };
    const std::string key = std::to_string(step.key);
    switch (step.kind) {
    case Step::Kind::linked:
        return "linked " + name(step.node) + " under " + name(step.parent);
    case Step::Kind::pass:
        return "pass " + range() + " from " + name(step.node);
    case Step::Kind::settled:
        return "settled " + range() + " from " + name(step.node);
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
    case Step::Kind::removed_leaf:
        return "removed leaf " + key + " from " + name(step.parent);
    case Step::Kind::removed_left:
        return "removed " + key + " for its left child " + name(step.node) + " under " +
               name(step.parent);
    case Step::Kind::removed_successor:
        return "removed " + key + " for its successor " + name(step.node) + " under " +
               name(step.parent);
    case Step::Kind::replaced_by_right:
    case Step::Kind::replaced_by_left:
    case Step::Kind::replaced_by_successor:
    case Step::Kind::extra_black:
    case Step::Kind::sibling_red:
    case Step::Kind::sibling_children_black:
    case Step::Kind::near_child_red:
    case Step::Kind::far_child_red:
    case Step::Kind::extra_black_absorbed:
    case Step::Kind::extra_black_at_root:
        return "a step of the textbook tree's removal";
    }
    return "unknown kind";
}

// Build a tree from `keys` unwatched, then watch one insertion (`insert`)
// or removal of `key`.
struct Case {
    const char* name;
    std::vector<int> keys;
    bool insert;
    int key;
    std::vector<std::string> steps;
    std::string picture; // the tree afterwards
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The table keeps one case per block, as written.
// clang-format off
const Case CASES[] = {
    {"InsertIntoEmpty", {}, true, 7,
     {"linked 7(B) under none",
      "settled 1/1 from 7(B)"},
     "——— 7(B)\n"},
    // 2(B) with red children 1 and 3: the red uncle moves the red up to 2.
    {"InsertUnderRedUncle", {1, 2, 3}, true, 6,
     {"linked 6(R) under 3(R)",
      "pass 1/2 from 6(R)",
      "red uncle: 6(R) parent 3(B) uncle 1(B) grandparent 2(R)",
      "root black 2(B)",
      "settled 2/2 from 6(R)"},
     "        .——— 6(R)\n"
     "    .——— 3(B)\n"
     "——— 2(B)\n"
     "    `——— 1(B)\n"},
    // 2(B): 1(B), 6(R); 6: 3(B) with right child 5(R), and 7(B). The first
    // pass from 4 rotates twice; the second, from the now black 4, finds it
    // the inner child of red 6 and rotates again.
    {"SecondPassRotatesAgain", {1, 2, 3, 6, 7, 5}, true, 4,
     {"linked 4(R) under 5(R)",
      "pass 1/4 from 4(R)",
      "inner child: 4(R) parent 5(R) uncle none grandparent 3(B)",
      "rotated right at 5(R) under 4(R)",
      "outer child: 5(R) parent 4(B) uncle none grandparent 3(R)",
      "rotated left at 3(R) under 4(B)",
      "pass 2/4 from 4(B)",
      "inner child: 4(B) parent 6(R) uncle 1(B) grandparent 2(B)",
      "rotated right at 6(R) under 4(B)",
      "settled 3-4/4 from 4(B)"},
     "            .——— 7(B)\n"
     "        .——— 6(R)\n"
     "       |    `——— 5(R)\n"
     "    .——— 4(B)\n"
     "   |    `——— 3(R)\n"
     "——— 2(B)\n"
     "    `——— 1(B)\n"},
    // 5a(B) with right child 5b(R); the third 5 goes right of 5b, which
    // rotates up.
    {"InsertEqualKey", {5, 5}, true, 5,
     {"linked 5c(R) under 5b(R)",
      "pass 1/2 from 5c(R)",
      "outer child: 5c(R) parent 5b(B) uncle none grandparent 5a(R)",
      "rotated left at 5a(R) under 5b(B)",
      "settled 2/2 from 5c(R)"},
     "    .——— 5(R)\n"
     "——— 5(B)\n"
     "    `——— 5(R)\n"},
    // 20(B): 10(B), 40(R); 40: 30(B), 50(B); 50: right child 60(R). The
    // search for 25 passes 20, 40 and 30; the pass from 30 rotates it up.
    {"RemoveAbsentRotates", {10, 20, 30, 40, 50, 60}, false, 25,
     {"absent 25",
      "pass 1/3 from 30(B)",
      "inner child: 30(B) parent 40(R) uncle 10(B) grandparent 20(B)",
      "rotated right at 40(R) under 30(B)",
      "settled 2/3 from 40(R)",
      "settled 3/3 from 20(B)"},
     "                .——— 60(R)\n"
     "            .——— 50(B)\n"
     "        .——— 40(R)\n"
     "    .——— 30(B)\n"
     "——— 20(B)\n"
     "    `——— 10(B)\n"},
    {"RemoveFromEmpty", {}, false, 3, {"absent 3"}, ""},
    // 2(B): 1(B), 6(R); 6: 3(B) with right child 5(R), and 7(B). The pass
    // from 3, once 5 is cut off, rotates 3 above 6.
    {"RemoveLeaf", {1, 2, 3, 6, 7, 5}, false, 5,
     {"removed leaf 5 from 3(B)",
      "pass 1/4 from 3(B)",
      "inner child: 3(B) parent 6(R) uncle 1(B) grandparent 2(B)",
      "rotated right at 6(R) under 3(B)",
      "settled 2/4 from 3(B)",
      "settled 3/4 from 6(R)",
      "settled 4/4 from 2(B)"},
     "            .——— 7(B)\n"
     "        .——— 6(R)\n"
     "    .——— 3(B)\n"
     "——— 2(B)\n"
     "    `——— 1(B)\n"},
    {"RemoveLeafRoot", {7}, false, 7, {"removed leaf 7 from none"}, ""},
    // 38(B): 41(B), 19(R); 19: 31(B), 12(B); 12: left child 8(R).
    {"RemoveWithLeftChildOnly", {41, 38, 31, 12, 19, 8}, false, 12,
     {"removed 12 for its left child 8(R) under 19(R)",
      "pass 1/3 from 8(R)",
      "outer child: 8(R) parent 19(B) uncle 41(B) grandparent 38(R)",
      "rotated right at 38(R) under 19(B)",
      "settled 2/3 from 19(B)",
      "settled 3/3 from 38(R)"},
     "        .——— 41(B)\n"
     "    .——— 38(R)\n"
     "   |    `——— 31(B)\n"
     "——— 19(B)\n"
     "    `——— 8(R)\n"},
    {"RemoveRootWithLeftChildOnly", {2, 1}, false, 2,
     {"removed 2 for its left child 1(R) under none",
      "pass 1/1 from 1(R)",
      "root black 1(B)"},
     "——— 1(B)\n"},
    {"RemoveRootWhoseRightChildSucceeds", {2, 1, 3}, false, 2,
     {"removed 2 for its successor 3(R) under none",
      "pass 1/1 from 3(R)",
      "root black 3(B)"},
     "——— 3(B)\n"
     "    `——— 1(R)\n"},
    // 12(B): 9(B) with right child 10(R), and 28(B) with children 15(R) and
    // 100(R): the successor is 15, below 28.
    {"RemoveRootWithDeeperSuccessor", {9, 12, 15, 28, 10, 100}, false, 12,
     {"removed 12 for its successor 15(R) under none",
      "pass 1/1 from 15(R)",
      "root black 15(B)"},
     "        .——— 100(R)\n"
     "    .——— 28(B)\n"
     "——— 15(B)\n"
     "   |    .——— 10(R)\n"
     "    `——— 9(B)\n"},
    // 2(B): 1(B), 6(R); 6: 3(B) with right child 5(R), and 7(B): the
    // successor 3 leaves its right child 5 to 6.
    {"RemoveWithDeeperSuccessorThatHasAChild", {1, 2, 3, 6, 7, 5}, false, 2,
     {"removed 2 for its successor 3(B) under none",
      "settled 1/1 from 3(B)"},
     "        .——— 7(B)\n"
     "    .——— 6(R)\n"
     "   |    `——— 5(R)\n"
     "——— 3(B)\n"
     "    `——— 1(B)\n"},
    // 5b(B) with children 5a(R) and 5c(R): the search stops at the root.
    {"RemoveEqualKey", {5, 5, 5}, false, 5,
     {"removed 5 for its successor 5c(R) under none",
      "pass 1/1 from 5c(R)",
      "root black 5c(B)"},
     "——— 5(B)\n"
     "    `——— 5(R)\n"},
};
// clang-format on

class StepCase : public ::testing::TestWithParam<Case> {};

TEST_P(StepCase, ReportsTheExpectedSteps)
{
    const Case& c = GetParam();
    RB tree;
    Names names;
    const auto insert = [&](int key) {
        Node* node = new Node(key);
        names.add(node);
        tree.ins(tree.get_root(), node);
    };
    for (const int key : c.keys) {
        insert(key);
    }
    std::vector<std::string> steps;
    tree.set_observer([&](const Step& step) { steps.push_back(text_of(step, names)); });
    std::ostringstream written;
    if (c.insert) {
        insert(c.key);
    } else {
        tree.del(tree.get_root(), c.key, written);
    }
    EXPECT_EQ(steps, c.steps);
    const bool absent = !steps.empty() && steps.front().rfind("absent", 0) == 0;
    EXPECT_EQ(written.str(), absent ? ABSENT_KEY_LINE : "");
    EXPECT_EQ(picture(tree), c.picture);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepCase, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Observer, CleanupCalledFromOutsideReportsOnePass)
{
    RB tree;
    Names names;
    for (const int key : {2, 1}) {
        Node* node = new Node(key);
        names.add(node);
        tree.ins(tree.get_root(), node);
    }
    tree.get_root()->set_color(RED);
    std::vector<std::string> steps;
    tree.set_observer([&](const Step& step) { steps.push_back(text_of(step, names)); });
    tree.cleanup(tree.get_root()->get_lchild());
    const std::vector<std::string> expected{"pass 1/1 from 1(R)", "root black 2(B)"};
    EXPECT_EQ(steps, expected);
}

TEST(Observer, AnEmptyFunctionStopsTheReports)
{
    RB tree;
    std::size_t told = 0;
    tree.set_observer([&](const Step&) { ++told; });
    insert_key(tree, 1);
    const std::size_t after_one = told;
    tree.set_observer({});
    insert_key(tree, 2);
    remove_key(tree, 1);
    EXPECT_EQ(after_one, 2U);
    EXPECT_EQ(told, after_one);
}

TEST(Observer, MaySetAnotherWhileItIsTold)
{
    RB tree;
    std::vector<Step::Kind> first;
    std::vector<Step::Kind> second;
    tree.set_observer([&](const Step& step) {
        first.push_back(step.kind);
        tree.set_observer([&](const Step& later) { second.push_back(later.kind); });
    });
    insert_keys(tree, {1, 2});
    const std::vector<Step::Kind> whole{Step::Kind::linked, Step::Kind::settled};
    EXPECT_EQ(first, whole);
    EXPECT_EQ(second, whole);
}

// An observer that throws stops the operation where it is: the tree is
// left consistent, holding every key, and goes on working.
TEST(Observer, ThrowingStopsTheOperationWithTheLinksConsistent)
{
    struct Stop {};
    RB tree;
    insert_keys(tree, {1, 2});
    Step::Kind stop_at = Step::Kind::outer_child;
    tree.set_observer([&](const Step& step) {
        if (step.kind == stop_at) {
            throw Stop{};
        }
    });
    // 1(B) with right child 2(R): 3 goes right of 2, which is made black
    // and 1 red, and the rotation never comes.
    EXPECT_THROW(tree.ins(tree.get_root(), new Node(3)), Stop);
    EXPECT_EQ(link_fault(tree), "");
    EXPECT_EQ(in_order(tree), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(describe(tree.get_root()), "1(R)");
    // 3 takes 2's place and is released; no pass runs.
    stop_at = Step::Kind::removed_successor;
    EXPECT_THROW(tree.del(tree.get_root(), 2), Stop);
    EXPECT_EQ(link_fault(tree), "");
    EXPECT_EQ(in_order(tree), (std::vector<int>{1, 3}));
    tree.set_observer({});
    tree.del(tree.get_root(), 1);
    tree.del(tree.get_root(), 3);
    EXPECT_EQ(tree.get_root(), nullptr);
}

// Mostly a narrow range, so that equal keys and absent keys are common.
int random_key(std::mt19937& rng) { return static_cast<int>(rng() % 60) - 30; }

// What a run compares with the oracle's log: 'p' with the node a pass
// starts from, 'l' or 'r' with the node a rotation moves down, each node
// named by the number of the insertion that made it.
using Event = std::pair<char, std::size_t>;

// One tree watched, one left alone and the oracle, driven in step. The
// watched tree's observer checks each step against the tree as it stands.
class WatchedRun : public ::testing::Test {
protected:
    WatchedRun()
    {
        oracle.log = &oracle_log;
        watched.set_observer([this](const Step& step) { check_step(step); });
    }

    void insert(int key)
    {
        begin("inserting " + std::to_string(key));
        Node* node = new Node(key);
        Node* twin = new Node(key);
        watched_ids[node] = oracle_ids[twin] = next_id++;
        expect_insertion = node;
        watched.ins(watched.get_root(), node);
        oracle.ins(oracle.get_root(), twin);
        plain.ins(plain.get_root(), new Node(key));
        finish();
    }

    void remove(int key)
    {
        begin("removing " + std::to_string(key));
        sought = key;
        const std::string written = removal_text(watched, key);
        const std::string expected = removal_text(oracle, key);
        const std::string plain_written = removal_text(plain, key);
        EXPECT_EQ(written, expected) << what;
        EXPECT_EQ(written, plain_written) << what;
        finish();
    }

    std::size_t size() const { return in_order(watched).size(); }

private:
    void begin(std::string operation)
    {
        what = std::move(operation);
        events.clear();
        oracle_log.clear();
        first_step = true;
        expect_insertion = nullptr;
        next_number = 1;
        count = 0;
    }

    void finish()
    {
        EXPECT_EQ(next_number, count + 1) << what << ": passes reported";
        std::vector<Event> expected;
        for (const auto& [kind, node] : oracle_log) {
            expected.emplace_back(kind, oracle_ids.at(node));
        }
        EXPECT_EQ(events, expected) << what;
        EXPECT_EQ(shape_difference(watched.get_root(), oracle.get_root()), "") << what;
        EXPECT_EQ(shape_difference(watched.get_root(), plain.get_root()), "") << what;
        EXPECT_EQ(picture(watched), picture(plain)) << what;
    }

    std::size_t id(const Node* node) const { return watched_ids.at(node); }

    bool in_tree(const Node* node) const
    {
        while (node->get_parent() != nullptr) {
            node = node->get_parent();
        }
        return node == watched.get_root();
    }

    void check_step(const Step& step)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(link_fault(watched), "");
        const bool opening = step.kind == Step::Kind::linked || step.kind == Step::Kind::absent ||
                             step.kind == Step::Kind::removed_leaf ||
                             step.kind == Step::Kind::removed_left ||
                             step.kind == Step::Kind::removed_successor;
        EXPECT_EQ(opening, first_step) << "the first step names the operation, and only it";
        first_step = false;
        switch (step.kind) {
        case Step::Kind::linked:
            check_linked(step);
            break;
        case Step::Kind::pass:
        case Step::Kind::settled:
            check_pass(step);
            break;
        case Step::Kind::red_uncle:
        case Step::Kind::inner_child:
        case Step::Kind::outer_child:
            check_case(step);
            break;
        case Step::Kind::rotated_left:
            EXPECT_EQ(step.node->get_parent(), step.parent);
            EXPECT_EQ(step.parent->get_lchild(), step.node);
            events.emplace_back('l', id(step.node));
            break;
        case Step::Kind::rotated_right:
            EXPECT_EQ(step.node->get_parent(), step.parent);
            EXPECT_EQ(step.parent->get_rchild(), step.node);
            events.emplace_back('r', id(step.node));
            break;
        case Step::Kind::root_black:
            EXPECT_EQ(step.node, watched.get_root());
            EXPECT_EQ(step.node->get_color(), BLACK);
            break;
        case Step::Kind::absent:
            EXPECT_EQ(step.key, sought);
            break;
        case Step::Kind::removed_leaf:
        case Step::Kind::removed_left:
        case Step::Kind::removed_successor:
            check_removed(step);
            break;
        case Step::Kind::replaced_by_right:
        case Step::Kind::replaced_by_left:
        case Step::Kind::replaced_by_successor:
        case Step::Kind::extra_black:
        case Step::Kind::sibling_red:
        case Step::Kind::sibling_children_black:
        case Step::Kind::near_child_red:
        case Step::Kind::far_child_red:
        case Step::Kind::extra_black_absorbed:
        case Step::Kind::extra_black_at_root:
            ADD_FAILURE() << "RB reported a step of the textbook tree's removal";
            break;
        }
    }

    void check_linked(const Step& step)
    {
        EXPECT_EQ(step.node, expect_insertion);
        EXPECT_EQ(step.node->get_parent(), step.parent);
        if (step.parent == nullptr) {
            EXPECT_EQ(watched.get_root(), step.node);
        } else {
            EXPECT_TRUE(step.parent->get_lchild() == step.node ||
                        step.parent->get_rchild() == step.node);
        }
    }

    // Passes come numbered in order, all with the same count; a settled
    // range must really be one where a pass would change nothing.
    void check_pass(const Step& step)
    {
        if (count == 0) {
            count = step.count;
        }
        EXPECT_EQ(step.count, count);
        EXPECT_EQ(step.number, next_number);
        EXPECT_TRUE(in_tree(step.node));
        std::size_t last = step.number;
        if (step.kind == Step::Kind::settled) {
            last = step.last;
            EXPECT_GE(last, step.number);
            EXPECT_FALSE(reference::is_red(step.node->get_parent()));
            EXPECT_FALSE(reference::is_red(watched.get_root()));
        }
        for (std::size_t number = step.number; number <= last; ++number) {
            events.emplace_back('p', id(step.node));
        }
        next_number = last + 1;
    }

    void check_case(const Step& step)
    {
        const Node* parent = step.parent;
        const Node* grandparent = step.grandparent;
        ASSERT_NE(parent, nullptr);
        ASSERT_NE(grandparent, nullptr);
        EXPECT_EQ(step.node->get_parent(), parent);
        EXPECT_EQ(parent->get_parent(), grandparent);
        const bool parent_is_left = grandparent->get_lchild() == parent;
        EXPECT_EQ(step.uncle,
                  parent_is_left ? grandparent->get_rchild() : grandparent->get_lchild());
        const bool node_is_outer = (parent->get_lchild() == step.node) == parent_is_left;
        if (step.kind == Step::Kind::red_uncle) {
            EXPECT_EQ(parent->get_color(), BLACK);
            EXPECT_EQ(step.uncle->get_color(), BLACK);
            EXPECT_EQ(grandparent->get_color(), RED);
        } else if (step.kind == Step::Kind::inner_child) {
            EXPECT_FALSE(node_is_outer);
            EXPECT_EQ(parent->get_color(), RED);
            EXPECT_FALSE(reference::is_red(step.uncle));
        } else {
            EXPECT_TRUE(node_is_outer);
            EXPECT_EQ(parent->get_color(), BLACK);
            EXPECT_EQ(grandparent->get_color(), RED);
            EXPECT_FALSE(reference::is_red(step.uncle));
        }
    }

    void check_removed(const Step& step)
    {
        EXPECT_EQ(step.key, sought);
        if (step.kind == Step::Kind::removed_leaf) {
            EXPECT_EQ(step.node, nullptr);
            if (step.parent == nullptr) {
                EXPECT_EQ(watched.get_root(), nullptr);
            }
            return;
        }
        EXPECT_EQ(step.node->get_parent(), step.parent);
        if (step.parent == nullptr) {
            EXPECT_EQ(watched.get_root(), step.node);
        } else {
            EXPECT_TRUE(step.parent->get_lchild() == step.node ||
                        step.parent->get_rchild() == step.node);
        }
        // Keys left of the removed node were no greater than its key (a
        // rotation can move an equal key to the left), the successor's no
        // less.
        if (step.kind == Step::Kind::removed_left) {
            EXPECT_LE(step.node->get_key(), sought);
        } else {
            EXPECT_GE(step.node->get_key(), sought);
        }
    }

    RB watched;
    RB plain;
    reference::Tree oracle;
    std::vector<std::pair<char, const Node*>> oracle_log;
    std::map<const Node*, std::size_t> watched_ids;
    std::map<const Node*, std::size_t> oracle_ids;
    std::size_t next_id = 0;

    std::string what;
    std::vector<Event> events;
    bool first_step = true;
    const Node* expect_insertion = nullptr;
    int sought = 0;
    std::size_t next_number = 1;
    std::size_t count = 0;
};

TEST_F(WatchedRun, ReportsExactlyThePassesAndRotationsOfThePlainForm)
{
    for (unsigned seed = 1; seed <= 8 && !HasFailure(); ++seed) {
        std::mt19937 rng(seed);
        for (int step = 0; step < 1500 && !HasFailure(); ++step) {
            // Grow for a while, then shrink, so removal meets every case.
            const bool growing = (step / 250) % 2 == 0;
            if (rng() % 4 != 0 ? growing : !growing) {
                insert(random_key(rng));
            } else {
                remove(random_key(rng));
            }
        }
        while (size() > 0 && !HasFailure()) {
            remove(random_key(rng));
        }
    }
}

// Insert x, insert x + 1, remove x, for x = -1, -3, ..., -255, leaves a
// path 126 levels deep, past the 64 levels a search keeps in its own
// buffer; the keys inserted then sit at its bottom, where their passes
// rotate, and the removal of the absent -1 searches the whole path.
TEST_F(WatchedRun, ReportsThePassesOfASearchDeeperThanItsBuffer)
{
    for (int i = 0; i < 128 && !HasFailure(); ++i) {
        insert(-(2 * i + 1));
        insert(-(2 * i + 2));
        remove(-(2 * i + 1));
    }
    for (const int key : {-135, -136, -133, -134}) {
        insert(key);
    }
    remove(-1);
    std::mt19937 rng(7);
    for (int step = 0; step < 300 && !HasFailure(); ++step) {
        const int key = -static_cast<int>(rng() % 300);
        if (rng() % 2 == 0) {
            insert(key);
        } else {
            remove(key);
        }
    }
}

} // namespace
