// The rule watch: the rules a drawn tree breaks and their witnesses; the
// first step after which the variant breaks a rule, in the smallest
// examples; the textbook tree, which never triggers it; and, over seeded
// random runs of the variant, every break it tells being real and every
// rule the variant leaves broken having been told.

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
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
// 8 is now under the red 19, and below 19 the path through 8 lacks a
// black. The pass from 8 rotates 19 up, which mends the red pair, and the
// tree is left with black-heights 1 and 2 below it.
TEST(RuleWatch, TheDemonstrationsFirstRemovalBreaksTheRedRuleAndTheBlackCounts)
{
    RB tree;
    const Watched built = watch(tree, inserting({41, 38, 31, 12, 19, 8}));
    EXPECT_FALSE(built.first.has_value());
    const Watched seen = watch(tree, removing({12}));
    ASSERT_TRUE(seen.first.has_value());
    EXPECT_EQ(seen.first->step, 1U);
    EXPECT_EQ(seen.first->kind, Kind::removed_left);
    EXPECT_EQ(witnesses(seen.first->breaks),
              (std::vector<std::string>{
                  "now 19(R) is above 8(R)",
                  "black-heights now differ below 19: 1 on the left, 2 on the right"}));
    for (std::size_t i = 1; i < seen.breaks.size(); ++i) {
        EXPECT_TRUE(seen.breaks[i].empty()) << seen.steps[i];
    }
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
// learns which rules hold: the red pair that removing 12 made is mended by
// the pass from 8, the black-heights stay apart.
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
    EXPECT_EQ(told, (std::vector<Rule>{Rule::no_red_pair, Rule::black_counts}));
    EXPECT_FALSE(watch.watching(Rule::black_counts));
    EXPECT_FALSE(watch.watching(Rule::no_red_pair));
    EXPECT_TRUE(watch.watching(Rule::root_black));
    tree.set_observer({});
    watch.start(tree.get_root());
    EXPECT_FALSE(watch.watching(Rule::black_counts));
    EXPECT_TRUE(watch.watching(Rule::no_red_pair));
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

// The whole-tree check the watch is held to after every step, on the tree
// as the step left it: every red-black rule, allowing only what a fix-up
// at work is about to mend, as Step tells each step. The node an
// insertion's fix-up works on (from its link, or from the start of one of
// the variant's passes, up through the rounds of its loop) may be red
// under a red parent, or a red root; the textbook removal's extra black
// counts as one black more where it sits, on a node (which then counts as
// black) or on an absent child. Nothing else is allowed: in particular,
// once a removal has unlinked its node no fix-up is at work until its
// next pass starts.
class WholeTreeCheck {
public:
    // A new key: whatever the last one left pending is done with.
    void restart() { *this = {}; }

    void follow(const Step& step)
    {
        switch (step.kind) {
        case Kind::linked:
        case Kind::pass:
            fixing = step.node;
            break;
        case Kind::red_uncle:
            fixing = step.grandparent;
            break;
        case Kind::inner_child:
            after_rotation = step.parent; // the old parent, once it has rotated down
            break;
        case Kind::rotated_left:
        case Kind::rotated_right:
            if (after_rotation != nullptr) {
                fixing = after_rotation;
                after_rotation = nullptr;
            }
            if (hole_gone_after_rotation) {
                hole = {};
                hole_gone_after_rotation = false;
            }
            break;
        case Kind::absent:
        case Kind::removed_leaf:
        case Kind::removed_left:
        case Kind::removed_successor:
        case Kind::replaced_by_right:
        case Kind::replaced_by_left:
        case Kind::replaced_by_successor:
        case Kind::root_black:
            fixing = nullptr;
            break;
        case Kind::extra_black:
        case Kind::sibling_red:
        case Kind::near_child_red:
            hole = {true, step.node, step.parent, step.is_right};
            break;
        case Kind::far_child_red:
            hole = {true, step.node, step.parent, step.is_right};
            hole_gone_after_rotation = true;
            break;
        case Kind::sibling_children_black: {
            const Node* up = step.parent;
            const Node* above = up->get_parent();
            hole = {true, up, above, above != nullptr && above->get_rchild() == up};
            break;
        }
        case Kind::extra_black_absorbed:
        case Kind::extra_black_at_root:
            hole = {};
            break;
        default:
            break;
        }
    }

    // The rules the tree under `root` breaks, less what is allowed.
    std::set<Rule> broken(const Node* root) const
    {
        std::set<Rule> found;
        if (root != nullptr && red(root) && root != fixing) {
            found.insert(Rule::root_black);
        }
        // Every path from the root down to an absent child, with the black
        // nodes on it, the absent child counted as one (twice with the
        // extra black on it).
        std::set<std::size_t> counts;
        std::vector<std::pair<const Node*, std::size_t>> pending;
        if (root != nullptr) {
            pending.emplace_back(root, blacks(root));
        }
        while (!pending.empty()) {
            const auto [node, above] = pending.back();
            pending.pop_back();
            for (const bool right : {false, true}) {
                const Node* child = right ? node->get_rchild() : node->get_lchild();
                if (child == nullptr) {
                    const bool extra = hole.set && hole.node == nullptr && hole.parent == node &&
                                       hole.right == right;
                    counts.insert(above + 1 + (extra ? 1 : 0));
                    continue;
                }
                if (red(node) && red(child) && child != fixing) {
                    found.insert(Rule::no_red_pair);
                }
                pending.emplace_back(child, above + blacks(child));
            }
        }
        if (counts.size() > 1) {
            found.insert(Rule::black_counts);
        }
        return found;
    }

private:
    struct Hole {
        bool set = false;
        const Node* node = nullptr;
        const Node* parent = nullptr;
        bool right = false;
    };

    bool carries_hole(const Node* node) const { return hole.set && hole.node == node; }
    // Red for the red rule: a red node that carries the extra black is
    // red-and-black, and counts as black.
    bool red(const Node* node) const { return node->get_color() == RED && !carries_hole(node); }
    // Its part of a path's count: one for a black node, one for the extra
    // black.
    std::size_t blacks(const Node* node) const
    {
        return (node->get_color() == RED ? 0 : 1) + (carries_hole(node) ? 1 : 0);
    }

    const Node* fixing = nullptr;
    const Node* after_rotation = nullptr;
    bool hole_gone_after_rotation = false;
    Hole hole;
};

// A step's work that a later step completes, and which is judged with it:
// a case with the rotation it is told before, the textbook's splice with
// the extra black it owes. `next` is the kind of the step after it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the step, then the next.
bool completed_later(Kind kind, Kind next)
{
    switch (kind) {
    case Kind::inner_child:
    case Kind::outer_child:
    case Kind::sibling_red:
    case Kind::near_child_red:
    case Kind::far_child_red:
        return true;
    case Kind::replaced_by_right:
    case Kind::replaced_by_left:
    case Kind::replaced_by_successor:
        return next == Kind::extra_black;
    default:
        return false;
    }
}

// What one step left: the rules the whole-tree check finds broken, and the
// ones the watch flagged.
struct Judged {
    Kind kind;
    std::set<Rule> broken;
    std::set<Rule> flagged;
    std::string text;
};

std::vector<std::string> names(const std::set<Rule>& rules)
{
    std::vector<std::string> named;
    named.reserve(rules.size());
    for (const Rule rule : rules) {
        named.push_back(rbshell::rule_name(rule));
    }
    return named;
}

// How often each rule was flagged, and how often at a removal's unlink.
struct Tally {
    std::map<Rule, std::size_t> flags;
    std::size_t unlink_red_pairs = 0;
};

// After every step of each key, started afresh for each key as a command's
// watch is, the watch flags exactly the rules that the whole-tree check
// found holding at every step since the start and finds broken now.
template <typename Tree>
void check_every_step(unsigned seed, const std::vector<rbshell::KeyChange>& changes, Tally& tally)
{
    Tree tree;
    RuleWatch watch;
    WholeTreeCheck check;
    std::vector<Judged> seen;
    tree.set_observer([&](const Step& step) {
        check.follow(step);
        const rbshell::TreeKind which =
            std::is_same_v<Tree, RB> ? rbshell::TreeKind::variant : rbshell::TreeKind::textbook;
        rbshell::StepRecord record = rbshell::record_step(step, which, tree.get_root(), {}, false);
        rbshell::put_in_words(record);
        Judged judged{step.kind, check.broken(tree.get_root()), {}, record.text};
        for (const RuleBreak& broken : watch.after(step, tree.get_root())) {
            judged.flagged.insert(broken.rule);
        }
        seen.push_back(std::move(judged));
    });
    std::ostringstream discard;
    for (const rbshell::KeyChange& change : changes) {
        watch.start(tree.get_root());
        check.restart();
        std::set<Rule> held{Rule::root_black, Rule::no_red_pair, Rule::black_counts};
        for (const Rule rule : check.broken(tree.get_root())) {
            held.erase(rule);
        }
        seen.clear();
        if (change.inserting) {
            tree.ins(tree.get_root(), new Node(change.key));
        } else {
            tree.del(tree.get_root(), change.key, discard);
        }
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const Judged& step = seen[i];
            const std::string where =
                "seed " + std::to_string(seed) + ", " + (change.inserting ? "insert " : "remove ") +
                std::to_string(change.key) + ", step " + std::to_string(i + 1) + ": " + step.text;
            const Kind next = i + 1 < seen.size() ? seen[i + 1].kind : Kind::absent;
            if (completed_later(step.kind, next)) {
                EXPECT_TRUE(step.flagged.empty()) << where;
                continue;
            }
            std::set<Rule> now_broken;
            for (const Rule rule : held) {
                if (step.broken.count(rule) > 0) {
                    now_broken.insert(rule);
                }
            }
            EXPECT_EQ(names(step.flagged), names(now_broken)) << where;
            for (const Rule rule : now_broken) {
                held.erase(rule);
                ++tally.flags[rule];
                tally.unlink_red_pairs +=
                    rule == Rule::no_red_pair && rbshell::takes_out(step.kind) ? 1 : 0;
            }
        }
    }
    tree.set_observer({});
}

TEST(RuleWatch, FlagsAtEachStepEveryRuleTheWholeTreeCheckFindsNewlyBroken)
{
    Tally variant;
    Tally textbook;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        std::mt19937 rng(seed);
        const std::vector<rbshell::KeyChange> changes = random_changes(rng, 40);
        check_every_step<RB>(seed, changes, variant);
        check_every_step<Textbook>(seed, changes, textbook);
    }
    // The variant breaks every rule often enough for this to test
    // something, red pairs at the unlink among them; the textbook never.
    for (const Rule rule : {Rule::root_black, Rule::no_red_pair, Rule::black_counts}) {
        EXPECT_GT(variant.flags[rule], 20U) << rbshell::rule_name(rule);
    }
    EXPECT_GT(variant.unlink_red_pairs, 20U);
    EXPECT_TRUE(textbook.flags.empty());
}
