// What each step of an insertion or a removal is in 2-3-4 terms, as data:
// a key going into a node, a 4-node split with its middle key pushed up, a
// 3-node turned, a key borrowed from a sibling through the parent, two
// nodes merged with the parent's key, a key leaving its node, the empty
// root dropped. It is read from the step's record (its kind and the nodes
// it names) and the 2-3-4 groupings of the trees before and after it. The
// words are written from it in two_three_four_render.h.
//
// Some steps are one 2-3-4 move with the step after them: a case whose
// rotation follows (its colours change first), and a removal's taking out
// of a black node with the extra black it leaves. Such a step is `half`:
// the 2-3-4 tree is shown once the move is made, after the next step.

#ifndef RED_BLACK_SHELL_TWO_THREE_FOUR_STEPS_H
#define RED_BLACK_SHELL_TWO_THREE_FOUR_STEPS_H

#include <cstdint>
#include <vector>

#include "core/shape.h"
#include "core/step_record.h"
#include "show/two_three_four.h"

namespace rbshell {

enum class FourMove {
    none,         // the step changes nothing: the 2-3-4 tree is not shown after it
    first_key,    // `key` is the first: the root [key]
    joins,        // `key` goes into the node `from`, now `to`
    split,        // the 4-node `from` splits: its middle `key` goes up into `to`, and the
                  // halves `left` and `right` stand apart
    turned,       // the node `from` turns: `to`, with `key` at its head
    swapped,      // `key` and `other` change places: `key` is in `to`, `other` hangs below it
    borrowed,     // `key` goes up from the sibling `from` into the parent, now `parent`,
                  // whose `other` comes down into the empty node, now `to`; the sibling
                  // keeps `left`
    merged,       // the empty node and its sibling `from` merge with the parent's `other`:
                  // `to`; the parent's node is now `parent` (empty: the extra black goes up)
    leaves,       // `key` leaves the node `from`, now `to` (or, `successor`, gives way to
                  // its successor `other`, which leaves `from`)
    root_dropped, // the empty root goes: the 2-3-4 tree is a level shorter
    unchanged,    // the red-black tree changed, the 2-3-4 tree did not
    regrouped,    // any other change (the variant's): the node `from`, if known, is now `to`
};

using Keys = std::vector<std::int32_t>;

struct Meaning {
    FourMove move = FourMove::none;
    bool half = false; // a move the next step completes; nothing is shown after this one
    std::int32_t key = 0;
    std::int32_t other = 0;
    Keys from, to, left, right, parent;
    bool new_root = false;  // split: the middle key is the new root
    bool hangs = false;     // split: the middle key hangs under a red key, a node of its own;
                            // joins: the key hangs under a red key of `from`
    bool too_full = false;  // joins: `from` was a 4-node, which splits next
    bool successor = false; // leaves: the key gives way to its successor `other`
    bool empty = false;     // leaves: `to` is the empty node where the extra black sits
    bool gone = false;      // leaves: the node is gone, and nothing takes its place
    std::vector<std::int32_t> moved; // the keys that moved, by position in the tree after
};

// A step read in 2-3-4 terms: its meaning, whether the 2-3-4 tree is
// shown after it, and where the extra black then sits: the step's tree
// grouped with it, group_234(step.tree, extra), is the 2-3-4 tree shown.
struct FourStep {
    Meaning meaning;
    bool shown = false;
    ExtraBlack extra;
};

// Follows one tree's steps, one key at a time, from the tree before them.
class FourFollower {
public:
    // Before a key's steps, from the tree as it stands.
    void begin(const TreeShape& tree);
    // The next step of the key, whose record holds its tree; a record
    // without one ends the following until the next begin().
    FourStep follow(const StepRecord& step);
    // Follows nothing until the next begin(): a tree too large to keep.
    void stop() { lost = true; }

private:
    Meaning read(const StepRecord& step, const TreeShape& tree, const Grouping& after) const;
    Meaning take_out(const StepRecord& step, const Grouping& after) const;
    Meaning rotation(const StepRecord& step, const Grouping& after) const;
    void move_extra_black(const StepRecord& step);
    bool opens_half(const StepRecord& step) const;
    bool completes(const StepRecord& step) const;

    bool lost = true;
    TreeShape settled; // the tree as the last move left it
    Grouping settled_grouping;
    ExtraBlack extra; // where the extra black sits now
    bool halfway = false;
    StepRecord opened; // the step that began the move, while halfway
};

} // namespace rbshell

#endif
