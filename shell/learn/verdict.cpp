/*
 * Judges a finished try and puts the judgement in words. grade() compares the learner's tree with
 * the algorithm's and, only when they differ, looks for the first differing node and the broken
 * red-black rules. compare_moves() separately matches the learner's moves against the algorithm's,
 * so a right tree may come with moves that do not follow, and the two lines are worded apart.
 * verdict_text() joins these lines with the algorithm's steps into the full answer; the helpers
 * above them pass a TryVerdict along and fill or read its fields.
 */
#include "learn/verdict.h"

#include <algorithm>

#include "core/shell_limits.h"
#include "core/step_record.h"

namespace rbshell {

namespace {

// `place` must be a real index: the links use negative numbers for no node, and the cast would
// turn one into a huge index. Callers test the sign first.
const ShapeNode& node_at(const TreeShape& shape, std::int32_t place)
{
    return shape.nodes[static_cast<std::size_t>(place)];
}

NodeSpot spot_of(const TreeShape& shape, std::int32_t place)
{
    const ShapeNode& node = node_at(shape, place);
    NodeSpot spot;
    spot.red = node.red;
    spot.root = node.parent < 0;
    if (!spot.root) {
        spot.parent = node_at(shape, node.parent).key;
        // Places are in key order, so a child that comes before its parent is its left child:
        // place 2 under a parent at place 5 hangs on the left. For the root, `parent` and `left`
        // stay at their defaults.
        spot.left = place < node.parent;
    }
    return spot;
}

// The first node, level by level from the algorithm's root, whose parent
// or colour differs in the learner's tree. The two trees hold the same
// nodes in the same in-order places, and a node's parent and place in
// that order tell which child it is, so the first such node is the first
// difference.
void find_first_difference(TryVerdict& verdict, const TreeShape& mine, const TreeShape& theirs)
{
    // Places can be matched only between trees of one size. Returning here leaves `node_differs`
    // unset, and verdict_line() then says just that the trees differ.
    if (mine.nodes.size() != theirs.nodes.size()) {
        return;
    }
    std::vector<std::int32_t> order;
    if (theirs.root >= 0) {
        order.push_back(theirs.root);
    }
    // `order` is the queue of a breadth-first walk and grows inside the loop, hence the index: an
    // iterator could be invalidated by push_back.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::int32_t place = order[i];
        const ShapeNode& a = node_at(mine, place);
        const ShapeNode& b = node_at(theirs, place);
        // Parents are compared by place and not by key, so nodes with equal keys are still told
        // apart.
        if (a.parent != b.parent || a.red != b.red) {
            verdict.node_differs = true;
            verdict.key = b.key;
            verdict.theirs = spot_of(theirs, place);
            verdict.mine = spot_of(mine, place);
            return;
        }
        // The walk follows the algorithm's children, left before right, so the node reported is
        // the highest, and the leftmost on its level, in the algorithm's tree.
        for (const std::int32_t child : {b.left, b.right}) {
            if (child >= 0) {
                order.push_back(child);
            }
        }
    }
}

void judge_rules(TryVerdict& verdict, const TreeShape& mine)
{
    // Set even when no rule turns out broken: an empty `broken` then means a valid tree, and not
    // one that was never judged.
    verdict.rules_judged = true;
    const Findings found = check_tree(mine);
    const auto tagged = [&](std::int32_t place) {
        return tag_of(node_at(mine, place).key, node_at(mine, place).red);
    };
    if (found.root_red) {
        verdict.broken.push_back("the root " + tagged(mine.root) + " is red");
    }
    // One witness is enough for the learner, so only the first red pair is told, however many
    // there are.
    if (!found.red_pairs.empty()) {
        const auto& pair = found.red_pairs.front();
        verdict.broken.push_back(tagged(pair.first) + " has a red child " + tagged(pair.second));
    }
    if (found.fewest.blacks != found.most.blacks) {
        verdict.broken.push_back("paths down meet from " + std::to_string(found.fewest.blacks) +
                                 " to " + std::to_string(found.most.blacks) + " black nodes");
    }
}

// Where a node hangs, and its colour: "the left child of 8 and red".
std::string spot_text(const NodeSpot& spot)
{
    const std::string colour = spot.red ? " and red" : " and black";
    if (spot.root) {
        return "the root" + colour;
    }
    return std::string(spot.left ? "the left child of " : "the right child of ") +
           std::to_string(spot.parent) + colour;
}

std::string rules_text(const TryVerdict& verdict)
{
    // Comes first because this tree matched the textbook's result exactly; `broken` need not be
    // read.
    if (verdict.textbooks) {
        return "your tree is the valid red-black tree the textbook's repair makes";
    }
    if (verdict.broken.empty()) {
        return "your tree is a valid red-black tree";
    }
    std::string text = "your tree is not a valid red-black tree: ";
    for (std::size_t i = 0; i < verdict.broken.size(); ++i) {
        text += (i == 0 ? "" : "; ") + verdict.broken[i];
    }
    return text;
}

// "1 move", "3 moves".
std::string moves_counted(std::size_t count)
{
    return with_thousands(count) + (count == 1 ? " move" : " moves");
}

// "colour 3 black", "colour 3 black and colour 5 red", "rotate left 2".
std::string moves_listed(const std::vector<Move>& moves)
{
    std::string text;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // Three moves read "colour 3 black, colour 5 red and colour 8 black, in any order". The
        // ending holds because compare_moves() lists several moves only when they are recolourings
        // with no rotation between them.
        text += (i == 0 ? "" : i + 1 == moves.size() ? " and " : ", ") + move_text(moves[i]);
    }
    return moves.size() > 1 ? text + ", in any order" : text;
}

// The recolourings from `at` up to the next rotation, each node once in
// the order first met, if the colour it ends with is not the one it had:
// each move changes a colour, so a node moved an odd number of times.
std::vector<Move> colours_from(const std::vector<Move>& moves, std::size_t& at)
{
    std::vector<Move> run;
    std::vector<std::size_t> times;
    // Moves the caller's `at` past the recolourings, leaving it on a rotation or at the end of the
    // list. For colour 3 black, colour 5 red, colour 3 red, the counts are 2 for 3 and 1 for 5, so
    // only colour 5 red is returned.
    for (; at < moves.size() && moves[at].kind == Move::Kind::colour; ++at) {
        std::size_t i = 0;
        // A node is matched by both key and `node`, as a key alone may stand for several nodes.
        while (i < run.size() && (run[i].key != moves[at].key || run[i].node != moves[at].node)) {
            ++i;
        }
        if (i == run.size()) {
            run.push_back(moves[at]);
            times.push_back(0);
        }
        // Keeps the latest colour, so the move returned names the one the node ends with.
        run[i].red = moves[at].red;
        ++times[i];
    }
    std::vector<Move> changed;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (times[i] % 2 == 1) {
            changed.push_back(run[i]);
        }
    }
    return changed;
}

} // namespace

// `red` counts only for a recolouring; two rotations that differ in it are still the same move.
bool operator==(const Move& a, const Move& b)
{
    return a.kind == b.kind && a.key == b.key && a.node == b.node &&
           (a.kind != Move::Kind::colour || a.red == b.red);
}

// Between two rotations the learner may recolour in any order, but a rotation must wait until
// every recolouring due is made. Say the algorithm does colour 3 black, colour 5 red, rotate right
// 5, and the learner does colour 5 red, rotate right 5: the first move matches, the rotation does
// not, `matched` is 1 and `instead` holds colour 3 black. The learner's own recolourings are not
// netted, so colouring a node and then back fails at the first of the two unless that one was due.
MovesCompared compare_moves(const std::vector<Move>& mine, const std::vector<Move>& theirs)
{
    MovesCompared compared;
    compared.made = mine.size();
    std::size_t next = 0; // the algorithm's next move after the recolourings due
    std::vector<Move> due = colours_from(theirs, next);
    for (const Move& move : mine) {
        if (move.kind == Move::Kind::colour) {
            auto found = std::find(due.begin(), due.end(), move);
            if (found == due.end()) {
                compared.first_wrong = move;
                break;
            }
            // A recolouring is used up once made, so making it twice counts as wrong the second
            // time.
            due.erase(found);
        } else if (due.empty() && next < theirs.size() && theirs[next] == move) {
            ++next;
            due = colours_from(theirs, next);
        } else {
            compared.first_wrong = move;
            break;
        }
        ++compared.matched;
    }
    // What the algorithm would do at the point where matching stopped: the recolourings still due,
    // otherwise its next rotation. Empty means its repair was over by then.
    if (!due.empty()) {
        compared.instead = due;
    } else if (next < theirs.size()) {
        compared.instead.push_back(theirs[next]);
    }
    return compared;
}

std::string move_text(const Move& move)
{
    const std::string key = std::to_string(move.key);
    switch (move.kind) {
    case Move::Kind::rotate_left:
        return "rotate left " + key;
    case Move::Kind::rotate_right:
        return "rotate right " + key;
    case Move::Kind::colour:
        break;
    }
    return "colour " + key + (move.red ? " red" : " black");
}

// `textbooks` may be null, when there is no textbook tree to compare with. The moves, the steps
// and `keep` are not set here, and verdict_text() reads them, so they must be filled in before it
// is called.
TryVerdict grade(TreeKind tree, const TreeShape& mine, const TreeShape& theirs,
                 const TreeShape* textbooks)
{
    TryVerdict verdict;
    verdict.tree = tree;
    verdict.right = same_shape(mine, theirs);
    if (!verdict.right) {
        find_first_difference(verdict, mine, theirs);
        judge_rules(verdict, mine);
        verdict.textbooks = textbooks != nullptr && same_shape(mine, *textbooks);
    }
    return verdict;
}

std::string algorithms_tree(TreeKind tree)
{
    return tree == TreeKind::variant ? "the variant's tree" : "the textbook tree";
}

std::string verdict_line(const TryVerdict& verdict)
{
    const std::string name = algorithms_tree(verdict.tree);
    if (verdict.right) {
        return "right: the same shape and colours as " + name;
    }
    // Reads, for example, "not the variant's tree: the first node that differs, level by level
    // from the root: 5, the left child of 8 and red in the variant's tree, is the root and black
    // in yours".
    return "not " + name + ": " +
           (verdict.node_differs
                ? "the first node that differs, level by level from the root: " +
                      std::to_string(verdict.key) + ", " + spot_text(verdict.theirs) + " in " +
                      name + ", is " + spot_text(verdict.mine) + " in yours"
                : std::string("the trees differ"));
}

std::string algorithms_repair(TreeKind tree)
{
    return tree == TreeKind::variant ? "the variant's repair" : "the textbook's repair";
}

std::string moves_line(const TryVerdict& verdict)
{
    const MovesCompared& moves = verdict.moves;
    const std::string repair = algorithms_repair(verdict.tree);
    const std::string next = moves_listed(moves.instead);
    // "your 1 move follows", "your 3 moves follow"
    const auto follow = [](std::size_t count) {
        return moves_counted(count) + (count == 1 ? " follows " : " follow ");
    };
    // Fewer matched than made means matching stopped at a wrong move; only then does `first_wrong`
    // hold one.
    if (moves.matched < moves.made) {
        const std::string wrong = move_text(moves.first_wrong);
        const std::string there =
            moves.instead.empty() ? "by then it was over" : "there it does " + next;
        if (moves.matched == 0) {
            return "your first move, " + wrong + ", does not follow " + repair + ": " + there;
        }
        const std::string first =
            moves.matched == 1 ? "your first move follows " : "your first " + follow(moves.matched);
        // Moves are counted from 1 for the reader: with 2 matched, the wrong one is move 3.
        return first + repair + "; move " + with_thousands(moves.matched + 1) + ", " + wrong +
               ", does not: " + there;
    }
    // From here every move made has matched, and what is left is whether the algorithm had more to
    // do.
    if (moves.instead.empty()) {
        return moves.made == 0 ? repair + " makes no move, and you made none"
                               : "your " + follow(moves.made) + repair + ", move for move";
    }
    if (moves.made == 0) {
        return "you made no move; " + repair + " begins with " + next;
    }
    return "your " + follow(moves.made) + repair + ", which goes on: " + next;
}

std::string rules_line(const TryVerdict& verdict)
{
    // Empty for a right tree, since grade() judges the rules only when the trees differ.
    return verdict.rules_judged ? rules_text(verdict) : std::string();
}

std::string verdict_text(const TryVerdict& verdict)
{
    const std::string name = algorithms_tree(verdict.tree);
    std::string text = verdict_line(verdict) + "\n" + moves_line(verdict) + "\n";
    // A right tree needs neither the steps nor the rules; the closing line, which says whose tree
    // the session goes on from, is added either way.
    if (!verdict.right) {
        text += "the steps that make " + name + ":\n";
        for (const std::string& step : verdict.steps) {
            text += "  " + step + "\n";
        }
        if (verdict.steps_not_kept > 0) {
            text += "  and " + with_thousands(verdict.steps_not_kept) + " more steps\n";
        }
        if (verdict.rules_judged) {
            text += rules_text(verdict) + "\n";
        }
    }
    return text + (verdict.keep ? "going on from your tree\n" : "going on from " + name + "\n");
}

} // namespace rbshell
