// One step of an insertion or a removal, as either tree reported it, kept
// after the tree has moved on: the one record of a step that the trace, the
// comparison of the two trees, a quiz and a try all read, and that a front
// end gets. It holds the nodes the step names by key and colour as they
// stood just after it (and by position in the tree, when the tree was
// recorded with it), so that its words can be written from it later.

#ifndef RED_BLACK_SHELL_STEP_RECORD_H
#define RED_BLACK_SHELL_STEP_RECORD_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Node.h"
#include "Step.h"
#include "core/shape.h"
#include "core/which_tree.h"

namespace rbshell {

// A node a step names, as it stood just after the step (a case step is
// told once its colours are changed, before it rotates), and its position
// in the step's `tree` when that was recorded (-1 otherwise).
struct NodeMark {
    bool present = false;
    std::int32_t key = 0;
    bool red = false;
    std::int32_t position = -1;
};

// The key whose steps are being recorded: which operation, and its place
// among the keys of the command, counting from 0.
struct TracedKey {
    bool inserting = false;
    std::int32_t key = 0;
    std::size_t index = 0;
};

// Where the tree's repair stands after a step: the node an insertion's
// fix-up (or one of the variant's passes) goes on from, with its parent;
// or, in the textbook tree's removal, where the extra black sits, which may
// be an absent child of `parent` on the side `right` tells.
struct Standing {
    NodeMark at;
    NodeMark parent;
    bool right = false; // `at` is (or would be) `parent`'s right child
    bool extra_black = false;
};

// The red-black rules.
enum class Rule {
    root_black,   // the root is black
    no_red_pair,  // no red node has a red child
    black_counts, // every path down from a node meets as many black nodes
};

// A rule that held before a step and broke with it, with its witness: the
// red root; the red child of a red pair, and the red node above it; the
// node the black-heights differ below, and the black-heights of its left
// and its right subtree (the black nodes from the child down to an empty
// leaf, the empty leaf counted and the node not), as `witness` words them.
struct BrokenRule {
    Rule rule = Rule::root_black;
    NodeMark node;
    NodeMark above;
    std::size_t left = 0;
    std::size_t right = 0;
    std::string witness;
};

// A rule broken, as a watch finds it in a tree as it stands (see
// learn/rule_watch.h): `node` is valid only until the tree changes.
struct RuleBreak {
    Rule rule = Rule::root_black;
    const Node* node = nullptr; // the root; the red child of the red pair; the node the
                                // black-heights differ below
    std::size_t left = 0;       // the subtrees' black-heights, for black_counts
    std::size_t right = 0;
    std::string witness;
};

struct StepRecord {
    TreeKind which = TreeKind::variant; // the tree that took the step
    // A heading opens one tree's steps for one key ("insert 4"): it has
    // depth 0, kind `pass`, numbers 0, no nodes and no tree, and is not a
    // step of the tree.
    Step::Kind kind = Step::Kind::pass;
    bool inserting = false;    // the step belongs to an insertion (else a removal)
    std::int32_t key = 0;      // the key being inserted or removed
    std::size_t key_index = 0; // which key of the command, counting from 0
    NodeMark node, parent, uncle, grandparent, sibling; // as Step names them
    NodeMark near_child, far_child; // the sibling's children, towards and away from the extra black
    NodeMark node_parent;           // `node`'s parent now
    NodeMark root;
    bool is_right = false;                       // as in Step
    bool node_right = false;                     // `node` is its parent's right child now
    bool node_left = false;                      // `node` has a left child now
    std::size_t number = 0, last = 0, count = 0; // pass numbers, as in Step
    // The step in words, as `steps on` shows it, without its indentation
    // and newline, and its indentation: 0 for a key's heading, 1 for a pass
    // or a change of links, 2 for what a pass or a fix-up does.
    std::string text;
    int depth = 0;
    std::vector<BrokenRule> broken; // the rules it broke
    Standing after;                 // where the repair stands after it, for a quiz
    bool has_tree = false;
    TreeShape tree; // the whole tree just after the step, when recorded
};

// The step as the tree `which`, whose root is now `root`, told it, for the
// key `traced`, with the rules it broke; read while the tree is as the step
// left it. With `with_tree`, the whole tree is kept with it and the nodes
// it and the rules name get their positions. Its words are left for the
// caller.
StepRecord record_step(const Step& step, TreeKind which, const Node* root, const TracedKey& traced,
                       bool with_tree, const std::vector<RuleBreak>& breaks = {});

// The heading that opens the steps of one key on one tree.
StepRecord heading_record(const TracedKey& traced, TreeKind which);

// A removal's step that takes the node holding the key out of either tree,
// before any fix-up.
bool takes_out(Step::Kind kind);
// The first step of a key's insertion or removal: the node linked in or
// taken out, or the key found absent.
bool opens(Step::Kind kind);

// A node with its colour tag, "4(R)": the one way a node is written.
std::string tag_of(std::int32_t key, bool red);
std::string tag_of(const NodeMark& node);

// Where the textbook tree's extra black sits, in words: on the node `at`,
// "2(R)", or where `at` is absent on the empty place beside `parent`,
// "the empty place left of 2(B)".
std::string extra_black_place(const NodeMark& at, const NodeMark& parent, bool right);

} // namespace rbshell

#endif
