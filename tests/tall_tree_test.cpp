// Removal never repairs black heights, so a short, ordinary pattern of
// operations leaves the tree a path as tall as it is large. These tests build
// such paths, leaning either way, and work on them from a thread with a small
// stack: nothing the tree does may need stack in proportion to its height.

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference_tree.h"
#include "small_stack.h"
#include "tree_check.h"

namespace {

constexpr std::size_t LARGE_STACK = std::size_t{64} * 1024 * 1024;

// The keys 2 * from, ..., 2 * to of a path, in order, negated for `lean` -1.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as build_path, then from and to.
std::vector<int> path_keys(int lean, int from, int to)
{
    std::vector<int> keys;
    for (int i = from; i <= to; ++i) {
        keys.push_back(lean * 2 * i);
    }
    if (lean < 0) {
        std::reverse(keys.begin(), keys.end());
    }
    return keys;
}

struct Lean {
    const char* name;
    int sign;
};

void PrintTo(const Lean& lean, std::ostream* os) { *os << lean.name; }

class TallTree : public ::testing::TestWithParam<Lean> {};

TEST_P(TallTree, RemovesAtTheBottomOfALongPathOnASmallStack)
{
    constexpr int PAIRS = 300000;
    const int lean = GetParam().sign;
    std::size_t height_built = 0;
    std::string removed_deepest;
    std::string removed_absent;
    std::vector<int> keys_left;
    std::string fault;
    std::size_t height_left = 0;

    ASSERT_TRUE(run_with_stack(SMALL_STACK, [&] {
        RB tree;
        build_path(tree, lean, PAIRS);
        height_built = height(tree);
        // The deepest key, then one beyond where it was.
        removed_deepest = removal_text(tree, lean * 2);
        removed_absent = removal_text(tree, lean * 1);
        keys_left = in_order(tree);
        fault = link_fault(tree);
        height_left = height(tree);
    }));

    EXPECT_EQ(height_built, PAIRS - 2U);
    EXPECT_EQ(removed_deepest, "");
    EXPECT_EQ(removed_absent, ABSENT_KEY_LINE);
    EXPECT_EQ(keys_left, path_keys(lean, 2, PAIRS));
    EXPECT_EQ(fault, "");
    EXPECT_EQ(height_left, PAIRS - 3U);
}

TEST_P(TallTree, PrintsADeepPathOnASmallStack)
{
    constexpr int PAIRS = 4000;
    const int lean = GetParam().sign;
    std::string printed;
    std::size_t height_built = 0;
    ASSERT_TRUE(run_with_stack(SMALL_STACK, [&] {
        RB tree;
        build_path(tree, lean, PAIRS);
        height_built = height(tree);
        printed = picture(tree);
    }));

    // The plain recursive printer, given room enough, draws the same path.
    std::string expected;
    ASSERT_TRUE(run_with_stack(LARGE_STACK, [&] {
        reference::Tree oracle;
        build_path(oracle, lean, PAIRS);
        expected = picture(oracle);
    }));
    EXPECT_EQ(height_built, PAIRS - 2U);
    ASSERT_EQ(std::count(printed.begin(), printed.end(), '\n'), PAIRS);
    EXPECT_TRUE(printed == expected) << "the pictures differ (" << printed.size() << " bytes, "
                                     << expected.size() << " expected)";
}

TEST(TallChain, ShowTrunksWritesADeepChainOnASmallStack)
{
    constexpr std::size_t LEVELS = 200000;
    std::vector<Trunk> chain;
    chain.reserve(LEVELS);
    for (std::size_t level = 0; level < LEVELS; ++level) {
        chain.push_back(
            {chain.empty() ? nullptr : &chain.back(), level % 2 == 0 ? "   |" : "    "});
    }
    std::ostringstream out;
    ASSERT_TRUE(run_with_stack(SMALL_STACK, [&] { showTrunks(out, &chain.back()); }));
    const std::string written = out.str();
    ASSERT_EQ(written.size(), 4 * LEVELS);
    EXPECT_EQ(written.substr(0, 8), "   |    ");
    EXPECT_EQ(written.substr(written.size() - 8), "   |    ");
}

INSTANTIATE_TEST_SUITE_P(Leaning, TallTree, ::testing::Values(Lean{"Left", 1}, Lean{"Right", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
