#ifndef RED_BLACK_STEP_H
#define RED_BLACK_STEP_H

#include <cstddef>

#include "Node.h"

// One step of an insertion or a removal, as the tree reports it to an
// observer (RB::set_observer). A step is reported once it has been made, so
// the observer may read the tree as it now stands, through get_root and the
// node accessors; the links are consistent at every step. Node pointers are
// valid only during the call. Fields a kind does not mention are null or
// zero.
//
// An insertion reports `linked`, then its `count` passes, one per node its
// key was compared with (one in an empty tree), all from the new node. A
// removal reports `absent` or one of the `removed_` kinds, then first the
// pass of its case (from the parent of a removed leaf, or from the node that
// took the removed node's place; none when the last node goes), then one
// pass from each node on its search path, deepest first; `count` counts
// them all. Every pass is reported, in order, numbered 1 to `count`, either
// as `pass` followed by the steps it takes, or within a `settled` range.
// A pass is settled exactly when it would change nothing (the parent of the
// node it starts from is absent or black, and the root is black); the tree
// skips such passes. So a reported `pass` always changes something: it ends
// with `root_black` or takes at least one case.
//
// Within a pass, each round of its loop reports the case it takes:
// red_uncle, or inner_child followed by a rotation at the parent, or
// outer_child followed by a rotation at the grandparent. The three case
// kinds carry the node, parent, uncle (null when absent, which counts as
// black) and grandparent as the round found them.
//
// A call of RB::cleanup from outside reports `pass` 1 of 1 and its steps.
// The rotations, called directly, report nothing.
struct Step {
    enum class Kind {
        linked,            // `node` is linked in under `parent`, or is the new root if that is null
        pass,              // a fix-up pass starts from `node`: pass `number` of `count`
        settled,           // passes `number` to `last` of `count`, from `node`, would change
                           // nothing (parent absent or black, root black) and are skipped
        red_uncle,         // `node`'s `parent` and `uncle` made black, `grandparent` red; the
                           // pass goes on from the grandparent
        inner_child,       // `node` is its `parent`'s inner child: the parent rotates next
        outer_child,       // `node` is its `parent`'s outer child: `parent` made black and
                           // `grandparent` red, which rotates next
        rotated_left,      // a left rotation at `node`, now the left child of `parent`
        rotated_right,     // a right rotation at `node`, now the right child of `parent`
        root_black,        // the root `node` was red and is made black; the pass ends
        absent,            // no node holds `key`; the tree has written its line
        removed_leaf,      // the leaf holding `key` is cut off `parent` (null: the tree is empty)
        removed_left,      // the node holding `key` is replaced by its left child `node`,
                           // now the child of `parent` (null: `node` is the root)
        removed_successor, // the node holding `key` is replaced by its successor `node`,
                           // now the child of `parent` (null: `node` is the root)
    };

    Kind kind;
    const Node* node = nullptr;
    const Node* parent = nullptr;
    const Node* uncle = nullptr;
    const Node* grandparent = nullptr;
    int key = 0;
    std::size_t number = 0;
    std::size_t last = 0;
    std::size_t count = 0;
};

#endif
