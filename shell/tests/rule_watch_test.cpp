// The rule watch: the rules a drawn tree breaks and their witnesses; the
// first step after which the variant breaks a rule, in the smallest
// examples; the textbook tree, which never triggers it; and, over seeded
// random runs of the variant, every break it tells being real and every
// rule the variant leaves broken having been told.

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compare_support.h"
#include "show/trace.h"

namespace {

using compare_test::Drawn;
using compare_test::inserting;
using compare_test::removing;
using compare_test::witnesses;
using rbshell::Rule;
using rbshell::RuleBreak;
using rbshell::RuleWatch;
using Kind = Step::Kind;

struct DrawnCase {
    const char* tree;
    std::vector<std::string> broken;
};

TEST(RulesBroken, NameOneWitnessForEachRuleADrawnTreeBreaks)
{
    const std::vector<DrawnCase> cases{
        {"", {}},
        {"7B", {}},
        {"2B(1R,3R)", {}},
        {"7R", {"the root 7(R) is red"}},
        // Red under red, the counts even: 1 on every path.
        {"3B(2R(1R,-),4R)", {"2(R) is above 1(R)"}},
        // Two pairs: the one in the left subtree is met first.
        {"4B(2R(1R,-),6R(5R,-))", {"2(R) is above 1(R)"}},
        // The counts differ below 4, so not below 8 as well.
        {"8B(4B(2B,-),12B)", {"black-heights differ below 4: 2 on the left, 1 on the right"}},
        // Two subtrees whose counts differ: the left one is met first.
        {"8B(4B(2B,-),12B(-,14B))",
         {"black-heights differ below 4: 2 on the left, 1 on the right"}},
        // Every rule at once.
        {"5R(3R,7B)",
         {"the root 5(R) is red", "5(R) is above 3(R)",
          "black-heights differ below 5: 1 on the left, 2 on the right"}},
        // The variant after inserting 1, 2, 3, 6, 7, 5, 4.
        {"2B(1B,4B(3R,6R(5R,7B)))",
         {"6(R) is above 5(R)", "black-heights differ below 6: 1 on the left, 2 on the right"}},
        // The demonstration's tree after removing 12.
        {"19B(8R,38R(31B,41B))", {"black-heights differ below 19: 1 on the left, 2 on the right"}},
    };
    for (const DrawnCase& c : cases) {
        const Drawn tree(c.tree);
        EXPECT_EQ(witnesses(rbshell::rules_broken(tree.root())), c.broken) << c.tree;
    }
}

// The steps of a command with what the trace says of them, and what the
// watch said after each.
struct Watched {
    std::vector<std::string> steps;               // the trace's words
    std::vector<std::vector<std::string>> breaks; // the watch's, after each step
    std::optional<rbshell::StepBreak> first;
};

template <typename Tree> Watched watch(Tree& tree, const std::vector<rbshell::KeyChange>& changes)
{
    Watched seen;
    RuleWatch watch;
    watch.start(tree.get_root());
    rbshell::TracedKey traced;
    tree.set_observer([&](const Step& step) {
        seen.steps.push_back(rbshell::step_text(step));
        seen.breaks.push_back(witnesses(watch.after(step, tree.get_root())));
    });
    compare_test::run_changes(tree, changes, traced);
    tree.set_observer({});
    seen.first = watch.first();
    return seen;
}

// The second pass of the last insertion rotates at 6, hanging the red 5
// under the red 6, and 6's right side has a black node its left lacks.
TEST(RuleWatch, TheSecondPassOfAnInsertionBreaksTheRedRule)
{
    RB tree;
    insert_keys(tree, {1, 2, 3, 6, 7, 5});
    ASSERT_TRUE(rbshell::rules_broken(tree.get_root()).empty());
    const Watched seen = watch(tree, inserting({4}));
    ASSERT_TRUE(seen.first.has_value());
    const std::size_t at = seen.first->step - 1;
    EXPECT_EQ(seen.first->kind, Kind::rotated_right);
    EXPECT_EQ(seen.steps[at], "rotate right at 6, which goes down under its left child 4");
    EXPECT_EQ(std::count(seen.steps.begin(), seen.steps.begin() + at, "pass 2 of 4 from 4"), 1);
    const std::vector<std::string> expected{
        "now 6(R) is above 5(R)",
        "black-heights now differ below 6: 1 on the left, 2 on the right"};
    EXPECT_EQ(witnesses(seen.first->breaks), expected);
    EXPECT_EQ(seen.breaks[at], expected);
    for (std::size_t i = 0; i < at; ++i) {
        EXPECT_TRUE(seen.breaks[i].empty()) << seen.steps[i];
    }
}

// The same through first_break, from the empty tree: the first pass's red
// 4 under the red 5 is the fix-up's to mend, and is not told.
TEST(RuleWatch, FirstBreakOfACommandOnTheVariant)
{
    RB tree;
    std::ostringstream out;
    const auto first = rbshell::first_break(tree, inserting({1, 2, 3, 6, 7, 5, 4}), out);
    RB again;
    const Watched seen = watch(again, inserting({1, 2, 3, 6, 7, 5, 4}));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->step, seen.first->step);
    EXPECT_EQ(seen.steps[first->step - 1],
              "rotate right at 6, which goes down under its left child 4");
    EXPECT_EQ(witnesses(first->breaks)[0], "now 6(R) is above 5(R)");
}

// Removing 12, black, lets its red left child 8 take its place as it is:
// below 19 the path through 8 now lacks a black. The pass from 8 rotates
// 19 up, and the tree is left with counts 1 and 2 below it.
TEST(RuleWatch, TheDemonstrationsFirstRemovalBreaksTheBlackCounts)
{
    RB tree;
    const Watched built = watch(tree, inserting({41, 38, 31, 12, 19, 8}));
    EXPECT_FALSE(built.first.has_value());
    const Watched seen = watch(tree, removing({12}));
    ASSERT_TRUE(seen.first.has_value());
    EXPECT_EQ(seen.first->step, 1U);
    EXPECT_EQ(seen.first->kind, Kind::removed_left);
    EXPECT_EQ(witnesses(seen.first->breaks),
              std::vector<std::string>{
                  "black-heights now differ below 19: 1 on the left, 2 on the right"});
    EXPECT_EQ(
        witnesses(rbshell::rules_broken(tree.get_root())),
        std::vector<std::string>{"black-heights differ below 19: 1 on the left, 2 on the right"});
}

// The absent 25's pass from 30 rotates the red 40 down under 30: 40 then
// has no child on its left and the black 50 on its right.
TEST(RuleWatch, AnAbsentKeysPassBreaksTheBlackCounts)
{
    RB tree;
    insert_keys(tree, {10, 20, 30, 40, 50, 60});
    const Watched seen = watch(tree, removing({25}));
    ASSERT_TRUE(seen.first.has_value());
    EXPECT_EQ(seen.steps[seen.first->step - 1],
              "rotate right at 40, which goes down under its left child 30");
    EXPECT_EQ(witnesses(seen.first->breaks),
              std::vector<std::string>{
                  "black-heights now differ below 40: 1 on the left, 2 on the right"});
}

// A rule already broken is not told again, and a watch started afresh
// learns which rules hold.
TEST(RuleWatch, TellsEachRuleOnceUntilStartedAgain)
{
    RB tree;
    insert_keys(tree, {41, 38, 31, 12, 19, 8});
    RuleWatch watch;
    watch.start(tree.get_root());
    std::vector<Rule> told;
    tree.set_observer([&](const Step& step) {
        for (const RuleBreak& broken : watch.after(step, tree.get_root())) {
            told.push_back(broken.rule);
        }
    });
    remove_key(tree, 12);
    remove_key(tree, 31);
    EXPECT_EQ(told, std::vector<Rule>{Rule::black_counts});
    EXPECT_FALSE(watch.watching(Rule::black_counts));
    EXPECT_TRUE(watch.watching(Rule::no_red_pair));
    tree.set_observer({});
    watch.start(tree.get_root());
    EXPECT_FALSE(watch.watching(Rule::black_counts));
    EXPECT_FALSE(watch.first().has_value());
}

// Random keys from a narrow range, so that removals often find their key.
std::vector<rbshell::KeyChange> random_changes(std::mt19937& rng, int count)
{
    std::vector<rbshell::KeyChange> changes;
    changes.reserve(static_cast<std::size_t>(count));
    std::uniform_int_distribution<int> key(0, count / 2);
    for (int i = 0; i < count; ++i) {
        changes.push_back({i < count / 3 || rng() % 3 != 0, key(rng)});
    }
    return changes;
}

// Every step of the textbook's insertions and removals, mended breaks and
// all, keeps the rules as the watch counts them.
TEST(RuleWatch, TheTextbookTreeNeverTriggersIt)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        Textbook tree;
        const Watched seen = watch(tree, random_changes(rng, 120));
        EXPECT_FALSE(seen.first.has_value())
            << "seed " << seed << ": " << seen.steps[seen.first->step - 1] << ": "
            << witnesses(seen.first->breaks)[0];
    }
}

bool breaks_rule(const Node* root, Rule rule)
{
    const std::vector<RuleBreak> broken = rbshell::rules_broken(root);
    return std::any_of(broken.begin(), broken.end(),
                       [&](const RuleBreak& b) { return b.rule == rule; });
}

// What the watch tells is in the tree: the rule is broken, and its witness
// node shows it (a red node under a red parent; a subtree whose paths
// differ). What the variant leaves broken at the end of a key that held at
// its start, the watch has told during it.
TEST(RuleWatch, OnRandomRunsOfTheVariantEveryBreakIsRealAndNoneIsMissed)
{
    std::size_t told = 0;
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        std::mt19937 rng(seed);
        RB tree;
        RuleWatch watch;
        std::set<Rule> seen;
        tree.set_observer([&](const Step& step) {
            for (const RuleBreak& broken : watch.after(step, tree.get_root())) {
                seen.insert(broken.rule);
                EXPECT_TRUE(breaks_rule(tree.get_root(), broken.rule)) << broken.witness;
                if (broken.rule == Rule::no_red_pair) {
                    EXPECT_EQ(broken.node->get_color(), RED) << broken.witness;
                    EXPECT_EQ(broken.node->get_parent()->get_color(), RED) << broken.witness;
                } else if (broken.rule == Rule::black_counts) {
                    EXPECT_TRUE(breaks_rule(broken.node, Rule::black_counts)) << broken.witness;
                }
            }
        });
        std::ostringstream discard;
        for (const rbshell::KeyChange& change : random_changes(rng, 30)) {
            watch.start(tree.get_root());
            seen.clear();
            if (change.inserting) {
                insert_key(tree, change.key);
            } else {
                tree.del(tree.get_root(), change.key, discard);
            }
            for (const Rule rule : {Rule::root_black, Rule::no_red_pair, Rule::black_counts}) {
                const bool held = watch.watching(rule) || seen.count(rule) > 0;
                if (held && breaks_rule(tree.get_root(), rule)) {
                    EXPECT_EQ(seen.count(rule), 1U) << "seed " << seed << ", key " << change.key
                                                    << ": " << rbshell::rule_name(rule);
                }
            }
            told += seen.size();
        }
        tree.set_observer({});
    }
    EXPECT_GT(told, 1000U); // the variant breaks rules often enough for this to test something
}

} // namespace
