// How a learner's repair went: the learner's tree against the one the
// algorithm makes, as a record, and the words `done` says from it.

#ifndef RED_BLACK_SHELL_VERDICT_H
#define RED_BLACK_SHELL_VERDICT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/shape.h"
#include "core/which_tree.h"

namespace rbshell {

// A move of a repair: a rotation at a node, or a node made red or black.
struct Move {
    enum class Kind { rotate_left, rotate_right, colour };
    Kind kind = Kind::colour;
    std::int32_t key = 0; // the node's key
    bool red = false;     // colour: the colour it is made
    std::size_t node = 0; // which node, where equal keys would not tell (0: by key)
};

// The same move at the same node.
bool operator==(const Move& a, const Move& b);

// A move as a learner types it: "rotate left 3", "colour 4 black".
std::string move_text(const Move& move);

// The learner's moves against the algorithm's, in order. Between two of
// its rotations the algorithm's recolourings may be made in any order, and
// a node it recolours more than once there counts by the colour it ends
// with (so not at all if that is the colour it had).
struct MovesCompared {
    std::size_t made = 0;    // the learner's moves
    std::size_t matched = 0; // those that are the algorithm's, before the first that is not
    Move first_wrong;        // that first one, where matched < made
    // What the algorithm does where the learner's moves part from it, or
    // end: its recolourings still to make before its next rotation, or
    // that rotation; nothing where its repair is over.
    std::vector<Move> instead;
};

MovesCompared compare_moves(const std::vector<Move>& mine, const std::vector<Move>& theirs);

// Where a node hangs in a tree, and its colour.
struct NodeSpot {
    bool root = false;
    std::int32_t parent = 0; // the parent's key, unless the root
    bool left = false;       // the parent's left child
    bool red = false;
};

struct TryVerdict {
    TreeKind tree = TreeKind::variant;
    bool right = false; // the same shape and colours as the algorithm's tree
    // Not right: the first node, level by level from the root of the
    // algorithm's tree, whose parent or colour differs in the learner's,
    // and where it is in each (unless no single node tells them apart).
    bool node_differs = false;
    std::int32_t key = 0;
    NodeSpot theirs, mine;
    MovesCompared moves;
    // The algorithm's steps, in words, up to a limit, and how many more.
    std::vector<std::string> steps;
    std::size_t steps_not_kept = 0;
    // Not right: whether the learner's tree keeps the red-black rules (each
    // one broken, in words), and, on the variant, whether it is the tree
    // the textbook's repair makes.
    bool rules_judged = false;
    std::vector<std::string> broken;
    bool textbooks = false;
    bool keep = false; // done keep: the session goes on from the learner's tree
};

// Compares the learner's tree and moves with the algorithm's; the trees
// hold the same nodes in the same places in key order (rotations keep that
// order). `textbooks`, on a variant's try, is the tree the textbook's
// repair makes (else null).
TryVerdict grade(TreeKind tree, const TreeShape& mine, const TreeShape& theirs,
                 const TreeShape* textbooks = nullptr);

// The name of the tree the algorithm makes: "the variant's tree".
std::string algorithms_tree(TreeKind tree);
// The name of its repair: "the variant's repair".
std::string algorithms_repair(TreeKind tree);

// What `done` says, each line ended with a newline.
std::string verdict_text(const TryVerdict& verdict);
// Its first line, without its newline: right, or where the trees differ.
std::string verdict_line(const TryVerdict& verdict);
// The line on the learner's moves, without its newline.
std::string moves_line(const TryVerdict& verdict);
// The line on the rules, without its newline; empty where they were not
// judged.
std::string rules_line(const TryVerdict& verdict);

} // namespace rbshell

#endif
