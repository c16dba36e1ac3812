// Reading a tree without drawing it: survey's figures against the picture
// drawn and the walk of the tree, and the node find_key reaches against the
// one a removal takes.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Survey.h"
#include "WriteLog.h"
#include "tree_check.h"

namespace {

struct Case {
    const char* name;
    std::vector<int> keys;
    int path_pairs; // then a path of this many pairs (see build_path)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the seed, then how many.
std::vector<int> random_keys(unsigned seed, std::size_t count)
{
    std::mt19937 rng(seed);
    std::vector<int> keys(count);
    for (int& key : keys) {
        key = static_cast<int>(rng());
    }
    return keys;
}

const Case CASES[] = {
    {"Empty", {}, 0},
    {"OneKey", {7}, 0},
    {"OneNegativeKey", {-5}, 0},
    {"KeysOfEveryWidth",
     {0, -1, 9, -9, 10, -10, 99, -99, 100, -100, 123456, -123456, INT_MAX, INT_MIN, INT_MIN + 1},
     0},
    {"RandomWideKeys", random_keys(1, 300), 0},
    {"NegativePath", {}, -60},
    {"PathUnderKeys", {500, -500, 5}, 40},
};

class SurveyCase : public ::testing::TestWithParam<Case> {};

TEST_P(SurveyCase, TellsThePicturesBytesAndTheShapeOfTheTree)
{
    const Case& c = GetParam();
    RB tree;
    insert_keys(tree, c.keys);
    if (c.path_pairs != 0) {
        build_path(tree, c.path_pairs < 0 ? -1 : 1,
                   c.path_pairs < 0 ? -c.path_pairs : c.path_pairs);
    }
    const Survey found = survey(tree.get_root());
    EXPECT_EQ(found.picture_bytes, picture(tree).size());
    const Shape shape = shape_of(tree);
    EXPECT_EQ(found.nodes, shape.nodes);
    EXPECT_EQ(found.height, shape.height);
    EXPECT_EQ(found.depth_sum, shape.depth_sum);
}

INSTANTIATE_TEST_SUITE_P(Trees, SurveyCase, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The node find_key reaches is the one a removal of the key takes out:
// after the removal it is no longer in the tree (a log holds it, so that it
// is not released). Equal keys are common.
TEST(FindKey, ReachesTheNodeARemovalTakes)
{
    std::mt19937 rng(2);
    for (int round = 0; round < 200; ++round) {
        WriteLog log;
        RB tree;
        tree.set_write_log(&log);
        for (int i = 0; i < 12; ++i) {
            insert_key(tree, static_cast<int>(rng() % 7));
        }
        const int key = static_cast<int>(rng() % 9);
        const Node* found = find_key(tree.get_root(), key);
        const std::vector<int> before = in_order(tree);
        const bool present = std::find(before.begin(), before.end(), key) != before.end();
        ASSERT_EQ(found != nullptr, present) << "key " << key;
        if (found == nullptr) {
            continue;
        }
        EXPECT_EQ(found->get_key(), key);
        removal_text(tree, key);
        bool still_there = false;
        for (NodeWalk walk(tree.get_root()); walk.node() != nullptr; walk.advance()) {
            still_there = still_there || walk.node() == found;
        }
        EXPECT_FALSE(still_there) << "round " << round;
    }
}

} // namespace
