// The workbench: a node linked in or taken out as the tree would, then the
// learner's moves on the tree itself, written through a log, and the verdict
// on `done` against the tree the algorithm makes. Trees are compared as the
// sideways pictures the library draws.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WriteLog.h"
#include "core/shape.h"
#include "core/tree_copy.h"
#include "learn/verdict.h"
#include "learn/workbench.h"
#include "learn_support.h"

namespace {

using learn_test::built;
using rbshell::Workbench;

// The tree after one operation run whole, with nobody watching.
template <typename Tree> std::string made_by_algorithm(const std::vector<int>& keys,
                                                       const std::vector<int>& removed,
                                                       bool inserting, int key)
{
    auto tree = built<Tree>(keys, removed);
    if (inserting) {
        insert_key(*tree, key);
    } else {
        removal_text(*tree, key);
    }
    return picture(*tree);
}

struct RepairCase {
    const char* name;
    bool textbook;
    std::vector<int> keys;
    std::vector<int> removed;
    bool inserting;
    int key;
    std::vector<std::string> moves; // the algorithm's own moves, worked out by hand
    // What done says of them: its own moves follow it, unless equal keys
    // keep the learner from naming the node it moves.
    std::string moves_said = "move for move";
};

const std::vector<RepairCase> REPAIRS{
    // 5(B) with 3(R) below; 4 goes right of 3: inner, then outer child.
    {"variant_inner_outer",
     false,
     {5, 3},
     {},
     true,
     4,
     {"rotate left 3", "colour 4 black", "colour 5 red", "rotate right 5"}},
    {"textbook_inner_outer",
     true,
     {5, 3},
     {},
     true,
     4,
     {"rotate left 3", "color 4 black", "colour 5 red", "rotate right 5"}},
    // 2(B) with red children 1 and 3; 4 goes right of 3: the red uncle, and
    // the root made red goes back to black.
    {"variant_red_uncle", false, {2, 1, 3}, {}, true, 4, {"colour 3 black", "colour 1 black"}},
    {"textbook_red_uncle", true, {2, 1, 3}, {}, true, 4, {"colour 3 black", "colour 1 black"}},
    // 2(B): 1(B) below; 4(R) above with 3(B) and 5(B) (6(R) above it). 5
    // goes, its successor 6 takes its place, red under the red 4: outer.
    {"variant_removal_pass",
     false,
     {1, 2, 3, 4, 5, 6},
     {},
     false,
     5,
     {"colour 4 black", "colour 2 red", "rotate left 2"}},
    // 12(B): 9(B) (10(R) above it) and 15(B) (28(R) above it). The
    // successor 15 takes the root, black: no repair is needed.
    {"variant_nothing_to_do", false, {9, 12, 15, 28, 10}, {}, false, 12, {}},
    // 2(B): 1(B) below, 4(B) above with 3(R) below it. The leaf 1 goes:
    // near child red, then far child red (3 already has 2's colour).
    {"textbook_near_far",
     true,
     {1, 2, 4, 3},
     {},
     false,
     1,
     {"colour 3 black", "colour 4 red", "rotate right 4", "colour 4 black", "rotate left 2"}},
    // The same with a red sibling first: 2(B): 1(B); 4(R) with 3(B), 5(B)
    // (6(R) above it).
    {"textbook_red_sibling",
     true,
     {1, 2, 3, 4, 5, 6},
     {},
     false,
     1,
     {"colour 4 black", "colour 2 red", "rotate left 2", "colour 3 red", "colour 2 black"}},
    // Three equal keys: the root 5(B) with 5(R) right of it, and a third 5
    // right of that. A key names the highest node holding it, so the root
    // is recoloured first, then rotated down, and the new root recoloured.
    {"variant_equal_keys",
     false,
     {5, 5},
     {},
     true,
     5,
     {"colour 5 red", "rotate left 5", "colour 5 black"},
     "your first move follows the variant's repair; move 2, rotate left 5, does not: there it "
     "does colour 5 black"},
};

void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.name; }

// A tree whose writes a log keeps, and the workbench on it.
template <typename Tree> struct Bench {
    WriteLog log;
    std::unique_ptr<Tree> tree;
    Workbench<Tree> bench;

    void build(const std::vector<int>& keys, const std::vector<int>& removed = {})
    {
        tree = built<Tree>(keys, removed);
        tree->set_write_log(&log);
    }
    typename Workbench<Tree>::Reply start(const RepairCase& c)
    {
        build(c.keys, c.removed);
        return bench.start(*tree, log, size(), c.inserting, c.key);
    }
    std::size_t size() const { return rbshell::nodes_in_order(tree->get_root()).size(); }
    // What `done` (or `done keep`) says.
    std::string done(const std::string& line)
    {
        const auto reply = bench.take(line);
        EXPECT_TRUE(reply.done) << line;
        return rbshell::verdict_text(bench.verdict());
    }
};

// Runs the case's moves and `done`; returns the verdict's words and the
// picture of the learner's tree.
template <typename Tree>
std::pair<std::string, std::string> repair(const RepairCase& c, const std::string& done)
{
    Bench<Tree> b;
    const auto started = b.start(c);
    EXPECT_EQ(started.error, "");
    for (const std::string& move : c.moves) {
        const auto reply = b.bench.take(move);
        EXPECT_EQ(reply.error, "") << move;
    }
    const std::string said = b.done(done);
    EXPECT_FALSE(b.bench.trying());
    return {said, picture(*b.tree)};
}

class Repairs : public testing::TestWithParam<RepairCase> {};

TEST_P(Repairs, TheAlgorithmsOwnMovesAreRight)
{
    const RepairCase& c = GetParam();
    const auto [output, tree] = c.textbook ? repair<Textbook>(c, "done") : repair<RB>(c, "done");
    const std::string name = c.textbook ? "the textbook tree" : "the variant's tree";
    const std::string repair = c.textbook ? "the textbook's repair" : "the variant's repair";
    const std::string moves = c.moves_said != "move for move" ? c.moves_said
                              : c.moves.empty() ? repair + " makes no move, and you made none"
                                                : "your " + std::to_string(c.moves.size()) +
                                                      " moves follow " + repair + ", move for move";
    EXPECT_EQ(output, "right: the same shape and colours as " + name + "\n" + moves +
                          "\ngoing on from " + name + "\n");
    EXPECT_EQ(tree, c.textbook ? made_by_algorithm<Textbook>(c.keys, c.removed, c.inserting, c.key)
                               : made_by_algorithm<RB>(c.keys, c.removed, c.inserting, c.key));
}

INSTANTIATE_TEST_SUITE_P(Workbench, Repairs, testing::ValuesIn(REPAIRS),
                         [](const testing::TestParamInfo<RepairCase>& info) {
                             return std::string(info.param.name);
                         });

const RepairCase& repair_named(const std::string& name)
{
    for (const RepairCase& c : REPAIRS) {
        if (c.name == name) {
            return c;
        }
    }
    throw std::invalid_argument("no case " + name);
}

TEST(WorkbenchStart, StopsRightAfterTheNodeIsLinkedIn)
{
    Bench<RB> b;
    const auto reply = b.start(repair_named("variant_inner_outer"));
    EXPECT_EQ(reply.output, "insert 4: linked 4 as the right child of 3, coloured red\nyour turn: "
                            "rotate left K, rotate right K, colour K red|black, back, done, or "
                            "done keep to go on from your tree\n");
    EXPECT_TRUE(b.bench.trying());
    EXPECT_EQ(picture(*b.tree), "——— 5(B)\n"
                                "   |    .——— 4(R)\n"
                                "    `——— 3(R)\n");
}

TEST(WorkbenchStart, StopsRightAfterTheNodeIsTakenOut)
{
    Bench<Textbook> b;
    const auto reply = b.start(repair_named("textbook_near_far"));
    EXPECT_EQ(lines_of(reply.output).at(0), "remove 1: the leaf 1 is cut off its parent 2\n");
    EXPECT_EQ(lines_of(reply.output).at(1),
              "the extra black sits on the empty place left of 2(B)\n");
    EXPECT_EQ(picture(*b.tree), "    .——— 4(B)\n"
                                "   |    `——— 3(R)\n"
                                "——— 2(B)\n");
}

TEST(WorkbenchStart, AnAbsentKeyIsRefusedAndTheTreeKept)
{
    Bench<RB> b;
    b.build({10, 20, 30, 40, 50, 60});
    const std::string before = picture(*b.tree);
    const auto reply = b.bench.start(*b.tree, b.log, b.size(), false, 25);
    EXPECT_EQ(reply.error, "no node holds 25: there is nothing to repair");
    EXPECT_EQ(picture(*b.tree), before); // the passes of the search path did not run
    EXPECT_FALSE(b.bench.trying());
}

TEST(WorkbenchStart, OneTryAtATime)
{
    Bench<RB> b;
    b.start(repair_named("variant_inner_outer"));
    Bench<RB> other;
    other.build({1});
    EXPECT_EQ(b.bench.start(*other.tree, other.log, other.size(), true, 2).error,
              "a try is going on: say done first");
    Workbench<RB> idle;
    EXPECT_EQ(idle.take("done").error, "no try is going on");
}

TEST(WorkbenchVerdict, AWrongRotationNamesTheFirstDifferenceAndTheSteps)
{
    Bench<RB> b;
    b.start(repair_named("variant_inner_outer"));
    EXPECT_EQ(b.bench.take("rotate right 5").output,
              "rotated right at 5: 3 rises into its place\n");
    EXPECT_EQ(b.done("done"),
              "not the variant's tree: the first node that differs, level by level from the "
              "root: 4, the root and black in the variant's tree, is the left child of 5 and red "
              "in yours\n"
              "your first move, rotate right 5, does not follow the variant's repair: there it "
              "does rotate left 3\n"
              "the steps that make the variant's tree:\n"
              "  linked 4 as the right child of 3, coloured red\n"
              "  pass 1 of 2 from 4\n"
              "  4(R) is an inner child of 3(R); the uncle is absent, so black: rotate at the "
              "parent, and the pass goes on from the old parent 3, now below 4\n"
              "  rotate left at 3, which goes down under its right child 4\n"
              "  3(R) is an outer child of 4(R); the uncle is absent, so black: the parent 4 made "
              "black, the grandparent 5 made red, rotate at the grandparent\n"
              "  rotate right at 5, which goes down under its left child 4\n"
              "  pass 2 of 2 from 4: changes nothing\n"
              "your tree is not a valid red-black tree: the root 3(R) is red; paths down meet "
              "from 1 to 2 black nodes\n"
              "going on from the variant's tree\n");
}

TEST(WorkbenchVerdict, AMissingRecolourBreaksTheTextbooksRules)
{
    Bench<Textbook> b;
    b.start(repair_named("textbook_inner_outer"));
    b.bench.take("rotate left 3");
    b.bench.take("rotate right 5");
    const std::string output = b.done("done keep");
    EXPECT_EQ(output.substr(0, output.find('\n')),
              "not the textbook tree: the first node that differs, level by level from the root: "
              "4, the root and black in the textbook tree, is the root and red in yours");
    EXPECT_NE(output.find("\nyour tree is not a valid red-black tree: the root 4(R) is red; 4(R) "
                          "has a red child 3(R); paths down meet from 1 to 2 black nodes\ngoing on "
                          "from your tree\n"),
              std::string::npos);
    EXPECT_EQ(picture(*b.tree), "    .——— 5(B)\n"
                                "——— 4(R)\n"
                                "    `——— 3(R)\n");
}

// 1(B) with 2(R) right of it; 3 goes right of 2. All black is a valid
// red-black tree too, but not the one the textbook makes.
TEST(WorkbenchVerdict, AValidTreeThatDiffersIsSaidToBeValid)
{
    Bench<Textbook> b;
    b.build({1, 2});
    b.bench.start(*b.tree, b.log, b.size(), true, 3);
    for (const char* move : {"rotate left 1", "colour 2 black", "colour 3 black"}) {
        EXPECT_EQ(b.bench.take(move).error, "") << move;
    }
    const std::string output = b.done("done");
    EXPECT_EQ(output.substr(0, output.find('\n')),
              "not the textbook tree: the first node that differs, level by level from the root: "
              "1, the left child of 2 and red in the textbook tree, is the left child of 2 and "
              "black in yours");
    EXPECT_NE(output.find("\nyour tree is a valid red-black tree\n"), std::string::npos);
}

// The learner's moves against the algorithm's: a case of the table above
// (its tree, drawn there), other moves, and what done says of them.
struct MovesCase {
    const char* repair;
    std::vector<std::string> moves;
    const char* said;
};

const std::vector<MovesCase> MOVES_COMPARED{
    // The colours between two rotations in either order.
    {"textbook_inner_outer",
     {"rotate left 3", "colour 5 red", "colour 4 black", "rotate right 5"},
     "your 4 moves follow the textbook's repair, move for move"},
    // A rotation before the recolouring due.
    {"textbook_inner_outer",
     {"rotate left 3", "rotate right 5"},
     "your first move follows the textbook's repair; move 2, rotate right 5, does not: there it "
     "does colour 4 black and colour 5 red, in any order"},
    // Stopped half way.
    {"textbook_inner_outer",
     {"rotate left 3"},
     "your 1 move follows the textbook's repair, which goes on: colour 4 black and colour 5 red, "
     "in any order"},
    // No move at all.
    {"textbook_red_uncle",
     {},
     "you made no move; the textbook's repair begins with colour 3 black and colour 1 black, in "
     "any order"},
    // A move after the repair is over.
    {"variant_red_uncle",
     {"colour 3 black", "colour 1 black", "colour 2 red"},
     "your first 2 moves follow the variant's repair; move 3, colour 2 red, does not: by then it "
     "was over"},
    // The same tree by a shorter way: told that it is not the textbook's.
    {"textbook_near_far",
     {"rotate right 4", "rotate left 2", "colour 3 black"},
     "your first move, rotate right 4, does not follow the textbook's repair: there it does "
     "colour 3 black and colour 4 red, in any order"},
    // The node linked in, recoloured: the same node in both runs.
    {"variant_inner_outer",
     {"rotate left 3", "colour 4 black", "colour 5 red", "colour 4 red"},
     "your first 3 moves follow the variant's repair; move 4, colour 4 red, does not: there it "
     "does rotate right 5"},
};

TEST(WorkbenchVerdict, TheMovesAreComparedUpToTheFirstThatDiffers)
{
    for (const MovesCase& m : MOVES_COMPARED) {
        RepairCase c = repair_named(m.repair);
        c.moves = m.moves;
        const std::string output =
            c.textbook ? repair<Textbook>(c, "done").first : repair<RB>(c, "done").first;
        const std::size_t second = output.find('\n') + 1;
        EXPECT_EQ(output.substr(second, output.find('\n', second) - second), m.said)
            << m.repair << " " << m.moves.size();
    }
}

// 2(B): 1(B); 6(R) with 7(B) and 3(B), 5(R) right of 3. 4 goes left of 5.
// The textbook's repair: inner child at 5, outer at 3. The variant does
// the same, then runs a second pass from 4, whose parent 6 is red.
TEST(WorkbenchVerdict, TheTextbooksRepairOnTheVariantIsToldSo)
{
    Bench<RB> b;
    b.build({1, 2, 3, 6, 7, 5});
    b.bench.start(*b.tree, b.log, b.size(), true, 4);
    for (const char* move : {"rotate right 5", "colour 4 black", "colour 3 red", "rotate left 3"}) {
        EXPECT_EQ(b.bench.take(move).error, "") << move;
    }
    const std::vector<std::string> said = lines_of(b.done("done"));
    ASSERT_GE(said.size(), 3U);
    EXPECT_EQ(said[1], "your 4 moves follow the variant's repair, which goes on: rotate right 6\n");
    EXPECT_EQ(said[said.size() - 2],
              "your tree is the valid red-black tree the textbook's repair makes\n");
}

TEST(WorkbenchMoves, AMoveThatCannotBeMadeChangesNothing)
{
    const std::vector<std::pair<std::string, std::string>> refused{
        {"rotate left 4", "4 has no right child: a left rotation at 4 needs one"},
        {"rotate right 4", "4 has no left child: a right rotation at 4 needs one"},
        {"rotate left 3", ""}, // the one move that works, to show the others' messages hold
        {"rotate left 9", "no node holds 9"},
        {"colour 9 red", "no node holds 9"},
        {"colour 4 red", "4 is already red"},
        {"", "expected rotate left K, rotate right K, colour K red|black, back, done or done "
             "keep, found nothing"},
        {"spin 4", "expected rotate left K, rotate right K, colour K red|black, back, done or "
                   "done keep, found \"spin\""},
        {"rotate", "expected left or right after rotate, found nothing"},
        {"rotate up 4", "expected left or right after rotate, found \"up\""},
        {"rotate left", "expected a key (a whole decimal number such as 42 or -7), found nothing"},
        {"rotate left four", "expected a key (a whole decimal number such as 42 or -7), found "
                             "\"four\""},
        {"rotate left 99999999999", "\"99999999999\" is outside the keys' range, -2147483648 to "
                                    "2147483647"},
        {"colour 4", "expected red or black after the key, found nothing"},
        {"colour 4 green", "expected red or black after the key, found \"green\""},
        {"rotate left 4 now", "unexpected \"now\" after rotate"},
        {"back please", "unexpected \"please\" after back"},
        {"done later", "unexpected \"later\" after done"},
        {"done keep it", "unexpected \"it\" after done"},
    };
    Bench<RB> b;
    b.start(repair_named("variant_inner_outer"));
    for (const auto& [line, message] : refused) {
        const std::string before = picture(*b.tree);
        const auto reply = b.bench.take(line);
        EXPECT_EQ(reply.error, message) << line;
        if (!message.empty()) {
            EXPECT_EQ(reply.output, "") << line;
            EXPECT_EQ(picture(*b.tree), before) << line;
            EXPECT_TRUE(b.bench.trying()) << line;
        }
    }
    // The refused lines left no move to take back but the one that worked.
    EXPECT_EQ(b.bench.take("back").output, "took back: rotate left at 3\n");
    EXPECT_EQ(b.bench.take("back").error, "no move to take back");
}

TEST(WorkbenchMoves, BackTakesBackEachMoveInTurn)
{
    Bench<RB> b;
    b.start(repair_named("variant_inner_outer"));
    const std::string start = picture(*b.tree);
    std::vector<std::string> pictures{start};
    for (const std::string& move : repair_named("variant_inner_outer").moves) {
        b.bench.take(move);
        pictures.push_back(picture(*b.tree));
    }
    const std::vector<std::string> took_back{"took back: rotate right at 5\n",
                                             "took back: 5 made red\n", "took back: 4 made black\n",
                                             "took back: rotate left at 3\n"};
    for (const std::string& expected : took_back) {
        pictures.pop_back();
        EXPECT_EQ(b.bench.take("back").output, expected);
        EXPECT_EQ(picture(*b.tree), pictures.back());
    }
    EXPECT_EQ(picture(*b.tree), start);
    EXPECT_EQ(b.bench.take("back").error, "no move to take back");
}

// The rotations taken back on the textbook tree, whose rotations are its own.
TEST(WorkbenchMoves, BackOnTheTextbookTree)
{
    Bench<Textbook> b;
    b.start(repair_named("textbook_near_far"));
    const std::string start = picture(*b.tree);
    b.bench.take("rotate right 4");
    b.bench.take("rotate left 2");
    b.bench.take("back");
    b.bench.take("back");
    EXPECT_EQ(picture(*b.tree), start);
}

TEST(WorkbenchMoves, DoneKeepGoesOnFromTheLearnersTree)
{
    Bench<RB> b;
    b.start(repair_named("variant_inner_outer"));
    b.bench.take("colour 3 black");
    const std::string mine = picture(*b.tree);
    EXPECT_NE(b.done("done keep").find("\ngoing on from your tree\n"), std::string::npos);
    b.bench.finish();
    EXPECT_EQ(picture(*b.tree), mine);
    // The learner's tree is whole: it takes the next key as any tree does.
    insert_key(*b.tree, 6);
    EXPECT_NE(picture(*b.tree).find("6(R)"), std::string::npos);
}

TEST(WorkbenchMoves, AtMostMaxMovesAreKept)
{
    Bench<RB> b;
    b.start(repair_named("variant_inner_outer"));
    for (std::size_t i = 0; i < Workbench<RB>::MAX_MOVES; ++i) {
        ASSERT_EQ(b.bench.take(i % 2 == 0 ? "colour 4 black" : "colour 4 red").error, "");
    }
    const std::string before = picture(*b.tree);
    EXPECT_EQ(b.bench.take("colour 4 black").error,
              "a try keeps at most 10,000 moves: take some back, or say done");
    EXPECT_EQ(b.bench.take("rotate left 3").error,
              "a try keeps at most 10,000 moves: take some back, or say done");
    EXPECT_EQ(picture(*b.tree), before);
    EXPECT_EQ(b.bench.take("back").error, "");
    EXPECT_EQ(b.bench.take("colour 4 red").error, "");
}

// The copies the workbench and undo make serve both tree classes.
TEST(TreeCopies, EitherTreeIsCopiedNodeForNode)
{
    const auto textbook = built<Textbook>({1, 2, 3, 4, 5, 6});
    const auto copy = rbshell::tree_of<Textbook>(rbshell::copy_of(textbook->get_root(), 6));
    EXPECT_EQ(picture(*copy), picture(*textbook));
    removal_text(*copy, 1);
    removal_text(*textbook, 1);
    EXPECT_EQ(picture(*copy), picture(*textbook));
    const auto variant = built<RB>({1, 2, 3, 6, 7, 5, 4});
    EXPECT_EQ(picture(*rbshell::tree_of<RB>(rbshell::copy_of(variant->get_root(), 7))),
              picture(*variant));
}

} // namespace
