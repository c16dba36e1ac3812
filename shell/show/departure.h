// Where the variant departs from the textbook tree: given both trees and
// the steps each took for the same command, the first step that differs,
// the first node whose place or colour differs afterwards, and one plain
// sentence on why the textbook would not do what the variant did.

#ifndef RED_BLACK_SHELL_DEPARTURE_H
#define RED_BLACK_SHELL_DEPARTURE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Node.h"
#include "core/step_record.h"
#include "core/which_tree.h"

namespace rbshell {

// What differs first, each with its sentence (see why_text in the source).
enum class Departure {
    none,                      // the steps and the trees agree
    trees_differed,            // the trees differed already where the step works
    insertion_pass_again,      // a later pass of an insertion changes something
    absent_key_passes,         // a removal of an absent key changes something
    right_child_not_successor, // no left child: the textbook takes the right child, the
                               // variant the successor from further down
    successor_keeps_colour,    // the successor keeps its own colour, not the removed node's
    lost_black_unrepaired,     // the textbook makes up for a lost black, the variant does
                               // nothing more
    pass_not_extra_black,      // the textbook makes up for a lost black, the variant runs a
                               // pass that changes something instead
    case_pass,                 // the variant's pass from the removed node's place changes
                               // something
    search_path_passes,        // a pass from the removal's search path changes something
};

// A node the reason names, and what it says of it, as the node stood in one
// tree just after one of its steps: the one at `step` in that tree's list.
// That is the moment the reason speaks of: the start of the variant's pass
// whose first step differs, or the step that differs itself.
struct ReasonNode {
    enum class Side { unsaid, left, right };
    TreeKind tree = TreeKind::variant;
    std::size_t step = 0;
    NodeMark node;         // absent for an empty place, named by `parent` and `side`
    bool coloured = false; // the reason gives the node's colour, as `node.red`
    NodeMark parent;       // present when the reason says whose child the node is
    Side side = Side::unsaid;
};

// Where a node is in one tree.
struct NodePlace {
    bool present = false;
    bool red = false;
    bool root = false;       // it is the root
    std::int32_t parent = 0; // else its parent's key
    bool right = false;      // and whether it is that parent's right child
};

struct NodeDifference {
    bool found = false;
    std::int32_t key = 0;
    NodePlace variant, textbook;
};

struct Comparison {
    bool steps_differ = false;
    std::size_t key_index = 0; // the key of the command whose steps differ first
    bool inserting = false;    // and whether it is inserted or removed
    std::int32_t key = 0;      // and its value
    // The first step of that key with no like step in the other tree, on
    // each side, by its index in the list given; none when that side's
    // steps for the key are all alike.
    std::optional<std::size_t> variant_step, textbook_step;
    Departure departure = Departure::none;
    std::string why; // one sentence, without a full stop; empty for none
    // Every node `why` names, with what it says of it: the nodes and
    // colours that decide the difference, each as it stood when that
    // tree's step ran.
    std::vector<ReasonNode> named;
    // The first node, level by level from the root and left to right in
    // each level, that is not in the same place with the same colour in
    // both trees.
    NodeDifference node;
};

// Compares the steps of one command on each tree, and the trees after it.
// Steps compare by kind and by the keys of the nodes they name; the
// variant's pass headings and settled passes are left out, and so is the
// textbook making a new root black (the variant links a root black). A
// removal's case compares by the node that takes the removed node's place,
// with its colour, and that node's parent. Walks both trees once, level by
// level.
Comparison compare_runs(const std::vector<StepRecord>& variant,
                        const std::vector<StepRecord>& textbook, const Node* variant_root,
                        const Node* textbook_root);

// The steps alone, compared as compare_runs compares them, without looking
// at the trees: `node` is left unfound, and the departure is none when the
// steps are alike.
Comparison compare_steps(const std::vector<StepRecord>& variant,
                         const std::vector<StepRecord>& textbook);

// The first node, level by level from the root and left to right in each
// level, that is not in the same place with the same colour in both trees.
// Walks both trees level by level as far as that node.
NodeDifference first_node_difference(const Node* variant_root, const Node* textbook_root);

// The node difference as a line without its newline: "6(R) is the right
// child of 4 in the variant; in the textbook tree 6(B) is the right child
// of 4".
std::string node_difference_text(const NodeDifference& difference);

// The departure of steps that differ, as one line without its newline:
// the key, where the trees differ (or that they end alike) and why the
// textbook would not do this: "first difference, at insert 4: 4(B) is ...
// Why: a textbook insertion runs its fix-up once; the variant runs a pass
// again from the new node 4: ...".
std::string departure_line(const Comparison& compared);

} // namespace rbshell

#endif
