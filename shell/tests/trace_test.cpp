// The step trace against the tree's own moves. Every step comes with the
// whole tree as it stood just after it, so each step can be checked to
// explain exactly the change since the one before: a rotation the trace
// names must be the change, a recolouring must touch only the nodes it
// names, and no other step may move anything. The tree at the end must be
// the reference tree's.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session_support.h"
#include "show/fit_to_width.h"

namespace {

using rbshell::ShapeNode;
using rbshell::StepRecord;
using rbshell::TreeShape;
using shell_test::quiet_options;
using shell_test::reference_picture;
using Kind = Step::Kind;

rbshell::Options tracing() { return shell_test::tracing_options(); }

// The trace as a session shows it where nothing says how wide the screen is.
std::string fitted(const std::string& text)
{
    return rbshell::fit_to_width(text, rbshell::DEFAULT_WIDTH);
}

// A line run with its steps kept.
const rbshell::RunOptions RECORD{0, true};

bool same_links(const TreeShape& a, const TreeShape& b)
{
    if (a.root != b.root || a.nodes.size() != b.nodes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const ShapeNode& x = a.nodes[i];
        const ShapeNode& y = b.nodes[i];
        if (x.key != y.key || x.parent != y.parent || x.left != y.left || x.right != y.right) {
            return false;
        }
    }
    return true;
}

std::vector<std::int32_t> recoloured(const TreeShape& a, const TreeShape& b)
{
    std::vector<std::int32_t> positions;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        if (a.nodes[i].red != b.nodes[i].red) {
            positions.push_back(static_cast<std::int32_t>(i));
        }
    }
    return positions;
}

// A rotation on the plain form: `x` goes down, its child `y` comes up.
void rotate(TreeShape& shape, std::int32_t x, bool left)
{
    auto& n = shape.nodes;
    const std::int32_t y = left ? n[x].right : n[x].left;
    const std::int32_t inner = left ? n[y].left : n[y].right;
    (left ? n[x].right : n[x].left) = inner;
    if (inner >= 0) {
        n[inner].parent = x;
    }
    const std::int32_t above = n[x].parent;
    n[y].parent = above;
    if (above < 0) {
        shape.root = y;
    } else if (n[above].left == x) {
        n[above].left = y;
    } else {
        n[above].right = y;
    }
    (left ? n[y].left : n[y].right) = x;
    n[x].parent = y;
}

// Checks one step against the tree before it; returns what is wrong.
std::string explains(const TreeShape& before, const StepRecord& step)
{
    const TreeShape& after = step.tree;
    switch (step.kind) {
    case Kind::rotated_left:
    case Kind::rotated_right: {
        TreeShape turned = before;
        rotate(turned, step.node.position, step.kind == Kind::rotated_left);
        if (!same_links(turned, after) || !recoloured(before, after).empty()) {
            return "the tree did not make the rotation the trace names";
        }
        if (after.nodes[step.node.position].parent != step.parent.position) {
            return "the rotated node is not under the node the trace names";
        }
        return "";
    }
    case Kind::red_uncle:
    case Kind::outer_child:
    case Kind::root_black: {
        // The colours the step gives its nodes; a node may have had its
        // colour already, so only these may differ from before.
        std::vector<std::pair<std::int32_t, bool>> named{{step.parent.position, false},
                                                         {step.grandparent.position, true}};
        if (step.kind == Kind::red_uncle) {
            named.emplace_back(step.uncle.position, false);
        } else if (step.kind == Kind::root_black) {
            named = {{step.node.position, false}};
        }
        if (!same_links(before, after)) {
            return "a recolouring moved nodes";
        }
        for (const std::int32_t changed : recoloured(before, after)) {
            if (std::none_of(named.begin(), named.end(),
                             [&](const auto& node) { return node.first == changed; })) {
                return "a node the trace does not name changed colour";
            }
        }
        for (const auto& [position, red] : named) {
            if (position < 0 || after.nodes[position].red != red) {
                return "a node the trace names does not have the colour it says";
            }
        }
        return "";
    }
    case Kind::linked:
    case Kind::removed_leaf:
    case Kind::removed_left:
    case Kind::removed_successor:
        return ""; // a node comes or goes: checked by the tree at the end
    default:
        if (!same_links(before, after) || !recoloured(before, after).empty()) {
            return "a step that should change nothing changed the tree";
        }
        return "";
    }
}

struct Traced {
    std::vector<StepRecord> steps;
    std::string output;
};

// Runs the lines, checking every step as it goes, and returns the steps of
// the last line.
Traced run_checked(rbshell::Session& session, const std::vector<std::string>& lines)
{
    Traced last;
    for (const std::string& line : lines) {
        TreeShape before = session.shape();
        rbshell::Result result = session.run(line, RECORD);
        for (const StepRecord& step : result.steps) {
            if (!step.has_tree) {
                continue;
            }
            EXPECT_EQ(explains(before, step), "") << line << ": " << step.text;
            before = step.tree;
        }
        EXPECT_TRUE(same_links(before, session.shape())) << line;
        last = {std::move(result.steps), std::move(result.output)};
    }
    return last;
}

std::vector<std::string> texts(const std::vector<StepRecord>& steps, Kind a, Kind b)
{
    std::vector<std::string> found;
    for (const StepRecord& step : steps) {
        if (step.depth > 0 && (step.kind == a || step.kind == b)) {
            found.push_back(step.text);
        }
    }
    return found;
}

std::vector<std::string> rotations(const std::vector<StepRecord>& steps)
{
    return texts(steps, Kind::rotated_left, Kind::rotated_right);
}

// The last insertion of 1, 2, 3, 6, 7, 5, 4 rotates in its first pass and
// again in its second, from the now black 4.
TEST(Trace, TheSecondPassOfAnInsertionRotatesAgain)
{
    rbshell::Session session(tracing());
    run_checked(session, {"insert 1 2 3 6 7 5"});
    const Traced last = run_checked(session, {"insert 4"});
    EXPECT_EQ(picture(session.tree()), reference_picture({1, 2, 3, 6, 7, 5, 4}));
    std::vector<std::size_t> rotating_passes;
    std::size_t pass = 0;
    for (const StepRecord& step : last.steps) {
        if (step.kind == Kind::pass && step.depth == 1) {
            pass = step.number;
        }
        if (step.kind == Kind::rotated_left || step.kind == Kind::rotated_right) {
            rotating_passes.push_back(pass);
        }
    }
    ASSERT_GE(rotating_passes.size(), 2U);
    EXPECT_EQ(rotating_passes.front(), 1U);
    EXPECT_EQ(rotating_passes.back(), 2U);
}

// Removing the absent 25 rotates 30 up in a pass on the search path.
TEST(Trace, AnAbsentKeysPassesStillRotate)
{
    rbshell::Session session(tracing());
    run_checked(session, {"insert 10 20 30 40 50 60"});
    const Traced last = run_checked(session, {"remove 25"});
    EXPECT_EQ(picture(session.tree()), reference_picture({10, 20, 30, 40, 50, 60}, {25}));
    EXPECT_EQ(
        rotations(last.steps),
        std::vector<std::string>{"rotate right at 40, which goes down under its left child 30"});
    EXPECT_EQ(last.output.rfind(ABSENT_KEY_LINE, 0), 0U) << last.output;
    EXPECT_EQ(session.undo_depth(), 2U); // the passes changed the tree
}

struct RemovalCase {
    std::vector<int> keys;
    int removed;
    Kind kind;
    std::string text;
};

TEST(Trace, EachRemovalCaseNamesTheNodeThatTakesThePlace)
{
    const std::vector<RemovalCase> cases{
        {{41, 38, 31, 12, 19, 8},
         12,
         Kind::removed_left,
         "12 has only a left child, 8, which takes its place"},
        {{41, 38, 31, 12, 19, 8}, 41, Kind::removed_leaf, "the leaf 41 is cut off its parent 38"},
        {{7}, 7, Kind::removed_leaf, "7 was the only node: the tree is empty"},
        {{9, 12, 15, 28, 10},
         12,
         Kind::removed_successor,
         "12 has two children: its successor 15, the leftmost node on its right, takes "
         "its place"},
        {{2, 1, 3},
         2,
         Kind::removed_successor,
         "2 has two children: its successor 3, the leftmost node on its right, takes its place"},
        {{9, 12, 15, 28, 10},
         15,
         Kind::removed_successor,
         "15 has only a right child: its successor 28, the leftmost node on its right, takes "
         "its place"},
        {{834, 807, 512, 882, 127, 675, 75,  216, 822, 249, 114, 689,
          625, 974, 221, 92,  374, 123, 838, 930, 654, 806, 234, 381},
         127,
         Kind::removed_successor,
         "127 has two children: its successor 216, the leftmost node on its right, takes "
         "its place"},
    };
    for (const RemovalCase& c : cases) {
        rbshell::Session session(tracing());
        std::string keys = "insert";
        for (const int key : c.keys) {
            keys += " " + std::to_string(key);
        }
        run_checked(session, {keys});
        const Traced last = run_checked(session, {"remove " + std::to_string(c.removed)});
        EXPECT_EQ(texts(last.steps, c.kind, c.kind), std::vector<std::string>{c.text});
        EXPECT_EQ(picture(session.tree()), reference_picture(c.keys, {c.removed}));
    }
}

// Random scripts: every step explains its change, and the trees end as the
// reference's.
TEST(Trace, EveryStepOfRandomScriptsExplainsItsChange)
{
    for (unsigned seed = 1; seed <= 10; ++seed) {
        rbshell::Session session(tracing());
        std::vector<int> inserted;
        std::vector<int> removed;
        std::vector<std::string> lines;
        std::uint32_t state = seed;
        for (int i = 0; i < 120; ++i) {
            state = state * 1664525U + 1013904223U;
            const int key = static_cast<int>(state >> 27U);
            if (i < 60 || (state & 0x100U) != 0) {
                lines.push_back("insert " + std::to_string(key));
                inserted.push_back(key);
            } else {
                lines.push_back("remove " + std::to_string(key));
                removed.push_back(key);
            }
        }
        run_checked(session, lines);
        // Replay on the reference in the same order.
        reference::Tree tree;
        for (const std::string& line : lines) {
            const int key = std::stoi(line.substr(7));
            if (line[0] == 'i') {
                tree.ins(tree.get_root(), new Node(key));
            } else {
                removal_text(tree, key);
            }
        }
        EXPECT_EQ(shape_difference(session.tree().get_root(), tree.get_root()), "")
            << "seed " << seed;
    }
}

// With `steps on` the trace comes before the picture, one heading a key,
// and the text is the steps' own.
TEST(Trace, StepsOnShowsTheTraceBeforeThePicture)
{
    rbshell::Session session;
    session.run("insert 1 2");
    session.run("steps on");
    const rbshell::Result result = session.run("insert 3");
    std::string expected;
    for (const StepRecord& step : result.steps) {
        expected += std::string(static_cast<std::size_t>(2 * step.depth), ' ') + step.text + "\n";
    }
    expected = fitted(expected);
    EXPECT_EQ(result.output.substr(0, expected.size()), expected);
    EXPECT_EQ(result.output.substr(expected.size()), reference_picture({1, 2, 3}));
    EXPECT_EQ(result.steps.front().text, "insert 3");
    EXPECT_EQ(
        rotations(result.steps),
        std::vector<std::string>{"rotate left at 1, which goes down under its right child 2"});
}

// The trace as a reader sees it, for the two orders that show this tree's
// character, with the step after which each rule first breaks flagged.
TEST(Trace, ReadsAsTheStepsHappened)
{
    rbshell::Session session(quiet_options());
    session.run("insert 1 2 3 6 7 5");
    session.run("steps on");
    // Where nothing says how wide the screen is, in 80 columns: a step too
    // long goes on below, deeper than the steps and flags under it.
    EXPECT_EQ(session.run("insert 4").output,
              "insert 4\n"
              "  linked 4 as the left child of 5, coloured red\n"
              "  pass 1 of 4 from 4\n"
              "    4(R) is an inner child of 5(R); the uncle is absent, so black: rotate at the\n"
              "        parent, and the pass goes on from the old parent 5, now below 4\n"
              "    rotate right at 5, which goes down under its left child 4\n"
              "    5(R) is an outer child of 4(R); the uncle is absent, so black: the parent 4\n"
              "        made black, the grandparent 3 made red, rotate at the grandparent\n"
              "    rotate left at 3, which goes down under its right child 4\n"
              "  pass 2 of 4 from 4\n"
              "    4(B) is an inner child of 6(R); the uncle 1(B) is black: rotate at the\n"
              "        parent, and the pass goes on from the old parent 6, now below 4\n"
              "    rotate right at 6, which goes down under its left child 4\n"
              "      a red-black rule breaks here: now 6(R) is above 5(R)\n"
              "      a red-black rule breaks here: black-heights now differ below 6: 1 on the\n"
              "          left, 2 on the right\n"
              "  passes 3 to 4 of 4 from 4: change nothing\n");
    session.run("clear");
    session.run("steps off");
    session.run("insert 10 20 30 40 50 60");
    session.run("steps on");
    EXPECT_EQ(session.run("remove 25").output,
              "remove 25\n" + ABSENT_KEY_LINE +
                  "  no node holds 25; the search path's passes still run\n"
                  "  pass 1 of 3 from 30\n"
                  "    30(B) is an inner child of 40(R); the uncle 10(B) is black: rotate at the\n"
                  "        parent, and the pass goes on from the old parent 40, now below 30\n"
                  "    rotate right at 40, which goes down under its left child 30\n"
                  "      a red-black rule breaks here: black-heights now differ below 40: 1 on "
                  "the\n          left, 2 on the right\n"
                  "  pass 2 of 3 from 40: changes nothing\n"
                  "  pass 3 of 3 from 20: changes nothing\n");
}

// The root made black ends the pass that made it red, and is shown one
// level inside that pass: inserting 4 under 3 in the tree of 1, 2 and 3
// finds parent and uncle red, makes the root 2 red, and the pass ends by
// making it black again.
TEST(Trace, TheRootMadeBlackIsIndentedUnderItsPass)
{
    rbshell::Session session(quiet_options());
    session.run("insert 1 2 3");
    session.run("steps on");
    EXPECT_EQ(session.run("insert 4").output,
              fitted("insert 4\n"
                     "  linked 4 as the right child of 3, coloured red\n"
                     "  pass 1 of 2 from 4\n"
                     "    the parent 3(R) and the uncle 1(R) are red: both made black, the "
                     "grandparent 2 made red; the pass goes on from the grandparent\n"
                     "    the root 2 made black\n"
                     "  pass 2 of 2 from 4: changes nothing\n"));
}

// Where the terminal shows the lines as typed, a command of one key is not
// headed again in the trace; its steps keep the heading, and a command of
// several keys heads each.
TEST(Trace, EchoedLinesAreNotRepeated)
{
    rbshell::Options options = quiet_options();
    options.echoed = true;
    rbshell::Session session(options);
    session.run("steps on");
    const rbshell::Result one = session.run("insert 3");
    EXPECT_EQ(one.output, "  linked 3 as the root, coloured black\n"
                          "  pass 1 of 1 from 3: changes nothing\n");
    EXPECT_EQ(one.steps.front().text, "insert 3");
    const rbshell::Result two = session.run("insert 4 5");
    EXPECT_EQ(two.output.substr(0, 9), "insert 4\n");
    EXPECT_NE(two.output.find("\ninsert 5\n"), std::string::npos) << two.output;
}

// With equal keys the nodes are told apart by the part they play: in
// 4 4 4 the third 4 hangs right of the second, right of the first.
TEST(Trace, EqualKeysAreNamedByTheirPlace)
{
    rbshell::Session session(quiet_options());
    session.run("steps on");
    EXPECT_EQ(session.run("insert 4").output, "insert 4\n"
                                              "  linked 4 as the root, coloured black\n"
                                              "  pass 1 of 1 from 4: changes nothing\n");
    session.run("insert 4");
    EXPECT_EQ(session.run("insert 4").output,
              fitted("insert 4\n"
                     "  linked 4 as the right child of 4, coloured red\n"
                     "  pass 1 of 2 from 4\n"
                     "    4(R) is an outer child of 4(R); the uncle is absent, so black: the "
                     "parent 4 made black, the grandparent 4 made red, rotate at the "
                     "grandparent\n"
                     "    rotate left at 4, which goes down under its right child 4\n"
                     "  pass 2 of 2 from 4: changes nothing\n"));
}

// Each key of a command is numbered by its place in the command, ranges
// and random keys counted one by one, and every step carries its key's
// number.
TEST(Trace, EachKeyIsNumberedInItsCommand)
{
    struct Numbered {
        const char* before;
        const char* line;
        std::vector<std::int32_t> keys;
    };
    const std::vector<Numbered> cases{
        {"", "insert 7..9 20", {7, 8, 9, 20}},
        {"insert 7..9 20", "remove 9..7 20 5", {9, 8, 7, 20, 5}},
        {"", "random 4 1", {65, 19, 90, 35}},
        {"insert 1", "insert 3 2..1", {3, 2, 1}},
    };
    for (const Numbered& c : cases) {
        rbshell::Session session(tracing());
        session.run(c.before);
        const rbshell::Result result = session.run(c.line, RECORD);
        std::vector<std::int32_t> headed;
        std::size_t number = 0;
        for (const StepRecord& step : result.steps) {
            if (step.depth == 0) {
                EXPECT_EQ(step.key_index, headed.size()) << c.line << ": " << step.text;
                number = step.key_index;
                headed.push_back(step.key);
            } else {
                EXPECT_EQ(step.key_index, number) << c.line << ": " << step.text;
            }
        }
        EXPECT_EQ(headed, c.keys) << c.line;
    }
}

// A command of many keys traces its first steps only, says so, and still
// runs every key.
TEST(Trace, StopsAfterItsLimitWhileTheCommandGoesOn)
{
    rbshell::Session session(quiet_options());
    session.run("steps on");
    const rbshell::Result result = session.run("insert 1..20000");
    EXPECT_EQ(result.steps.size(), rbshell::MAX_TRACED_STEPS + 1);
    const std::string note = "the trace stops here, after 10000 lines; the command goes on\n";
    ASSERT_GE(result.output.size(), note.size());
    EXPECT_EQ(result.output.substr(result.output.size() - note.size()), note);
    EXPECT_EQ(session.size(), 20000U);
}

} // namespace
