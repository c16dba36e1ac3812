// Long seeded runs of random insertions and removals, checked after every
// operation against std::multiset (nothing is lost or duplicated, the links
// stay consistent, the absent-key line appears exactly when it should) and
// against the plain recursive form of the algorithm (the same shape, colours,
// messages and picture bytes).

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference_tree.h"
#include "tree_check.h"

namespace {

// Mostly a narrow range, so that equal keys are common, with the extremes
// and an occasional wide key mixed in.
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
    return static_cast<int>(rng() % 41) - 20;
}

// A tree run beside std::multiset and the reference tree, each step checked.
class CheckedRun : public ::testing::Test {
protected:
    void insert(int key)
    {
        const Flushes written = flushed([&] { insert_key(tree, key); });
        EXPECT_TRUE(written.pieces.empty() && written.unflushed.empty()) << "inserting " << key;
        insert_key(oracle, key);
        model.insert(key);
        check("inserting " + std::to_string(key));
    }

    // The removal also says whether it found the key and whether the tree
    // changed, which the pictures before and after tell as well.
    void remove(int key)
    {
        const bool present = model.count(key) > 0;
        const std::string before = picture(tree);
        std::ostringstream written;
        const Removal done = tree.del(tree.get_root(), key, written);
        EXPECT_EQ(written.str(), removal_text(oracle, key)) << "removing " << key;
        EXPECT_EQ(written.str(), present ? "" : ABSENT_KEY_LINE) << "removing " << key;
        EXPECT_EQ(done.removed, present) << "removing " << key;
        EXPECT_EQ(done.changed, picture(tree) != before) << "removing " << key;
        if (present) {
            model.erase(model.find(key));
        }
        check("removing " + std::to_string(key));
    }

    void check(const std::string& step)
    {
        ASSERT_EQ(in_order(tree), std::vector<int>(model.begin(), model.end())) << step;
        ASSERT_EQ(link_fault(tree), "") << step;
        ASSERT_EQ(shape_difference(tree.get_root(), oracle.get_root()), "") << step;
        ASSERT_EQ(picture(tree), picture(oracle)) << step;
    }

    // Removes a present key about two times in three, a random one otherwise.
    void remove_some(std::mt19937& rng)
    {
        if (!model.empty() && rng() % 3 != 0) {
            auto it = model.begin();
            std::advance(it, static_cast<long>(rng() % model.size()));
            remove(*it);
        } else {
            remove(random_key(rng));
        }
    }

    // Inserts, mixing in removals.
    void grow(std::mt19937& rng)
    {
        for (int step = 0; step < 600 && !HasFatalFailure(); ++step) {
            if (rng() % 4 == 0) {
                remove_some(rng);
            } else {
                insert(random_key(rng));
            }
        }
    }

    // Removes to empty, with absent keys tried along the way and at the end.
    void drain(std::mt19937& rng)
    {
        while (!model.empty() && !HasFatalFailure()) {
            remove_some(rng);
        }
        ASSERT_EQ(tree.get_root(), nullptr);
        remove(random_key(rng));
    }

    RB tree;
    reference::Tree oracle;
    std::multiset<int> model;
};

class RandomRun : public CheckedRun, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomRun, MatchesMultisetAfterEveryStep)
{
    std::mt19937 rng(GetParam());
    for (int round = 0; round < 3 && !HasFatalFailure(); ++round) {
        grow(rng);
        drain(rng);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRun, ::testing::Range(1U, 13U));

// The same mix on a tree that starts as a path (insert x, insert x + 1,
// remove x, for x = 1, 3, ..., 199), so that searches run a hundred levels
// deep, past what removal keeps of a search path in its own buffer.
class PathRun : public RandomRun {};

TEST_P(PathRun, MatchesMultisetAfterEveryStep)
{
    std::mt19937 rng(GetParam());
    for (int x = 1; x < 200 && !HasFatalFailure(); x += 2) {
        insert(x);
        insert(x + 1);
        remove(x);
    }
    ASSERT_EQ(height(tree), 98U);
    grow(rng);
    drain(rng);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PathRun, ::testing::Range(1U, 5U));

// Removal remembers the nodes its search passed, a long search's on the heap,
// and runs a pass from each, strictly deepest first. Here the search passes
// 129 levels and many of its passes rotate: a path down the right (-254 at
// the root, -2 at the bottom), four keys hung from it some sixty levels
// down, and then a search for -1, beyond the bottom.
class DeepSearch : public CheckedRun {};

TEST_F(DeepSearch, PassesRunDeepestFirst)
{
    for (int i = 0; i < 128 && !HasFatalFailure(); ++i) {
        insert(-(2 * i + 1));
        insert(-(2 * i + 2));
        remove(-(2 * i + 1));
    }
    for (const int key : {-135, -136, -133, -134}) {
        insert(key);
    }
    // The search for -1 passes every level, 129 nodes.
    ASSERT_EQ(height(tree), 128U);
    remove(-1);
}

// How soon the variant leaves the red-black rules, as the README tells it:
// no order of six or fewer distinct keys breaks a rule after any insertion,
// while inserting 1 2 3 6 7 5 4 puts 6(R) above 5(R), and removing 12 from
// the demonstration's first tree leaves paths of one and of two blacks.
TEST(Rules, NoOrderOfSixKeysBreaksOne)
{
    for (int count = 1; count <= 6; ++count) {
        std::vector<int> keys(static_cast<std::size_t>(count));
        std::iota(keys.begin(), keys.end(), 1);
        do {
            RB tree;
            for (const int key : keys) {
                insert_key(tree, key);
                ASSERT_EQ(rule_fault(tree.get_root()), "")
                    << ::testing::PrintToString(keys) << " at " << key;
            }
        } while (std::next_permutation(keys.begin(), keys.end()));
    }
}

TEST(Rules, TheSmallestExamplesBreakOne)
{
    RB inserted;
    insert_keys(inserted, {1, 2, 3, 6, 7, 5});
    EXPECT_EQ(rule_fault(inserted.get_root()), "");
    insert_key(inserted, 4);
    EXPECT_EQ(rule_fault(inserted.get_root()), "red 6 has a red child");

    RB demo;
    insert_keys(demo, {41, 38, 31, 12, 19, 8});
    EXPECT_EQ(rule_fault(demo.get_root()), "");
    remove_key(demo, 12);
    EXPECT_NE(rule_fault(demo.get_root()).find("black nodes"), std::string::npos)
        << rule_fault(demo.get_root());
}

} // namespace
