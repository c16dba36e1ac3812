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
//
// The textbook tree (Textbook) has no passes. Its insertion reports
// `linked` (the new node is red, even as the root), then one case per round
// of its fix-up, as above, and `root_black` if the root is red at the end.
// Its removal reports `absent`, or one of the `replaced_by_` kinds; then,
// if a black node left its place and the tree is not empty, `extra_black`,
// one case per round of the removal's fix-up, and the end of the extra
// black: `far_child_red` with its rotation, `extra_black_absorbed` or
// `extra_black_at_root`. `extra_black` and the four cases name where the
// extra black sits: on `node`, or, when that is null, on the absent child
// of `parent` on the side `is_right` tells; and `sibling`, the other child
// of `parent` (null when `parent` is). A case step carries these as the
// round found them, and is told once its colours are changed, before it
// rotates.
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

        // The textbook tree's removal:
        replaced_by_right,      // the node holding `key` had no left child: its right child
                                // `node` (null if none) is now the child of `parent` (null:
                                // `node` is the root, or the tree is empty)
        replaced_by_left,       // the node holding `key` had no right child: its left child
                                // `node` is now the child of `parent` (null: the root)
        replaced_by_successor,  // the node holding `key` had two children: its successor
                                // `node` takes its place and colour, now the child of `parent`
                                // (null: the root)
        extra_black,            // a black node left its place; the extra black sits where
                                // `node`, `parent` and `is_right` say
        sibling_red,            // `sibling` made black and `parent` red, which rotates next,
                                // towards the extra black
        sibling_children_black, // black `sibling` with no red child made red; the extra
                                // black moves up to `parent`
        near_child_red,         // black `sibling`, its far child black and near child red: the
                                // near child made black and `sibling` red, which rotates next,
                                // away from the extra black
        far_child_red,          // black `sibling` with a red far child: `sibling` takes the
                                // colour of `parent`, which is made black, as is the far child;
                                // `parent` rotates next, towards the extra black, and the
                                // extra black is gone
        extra_black_absorbed,   // the extra black reached the red `node`, now black
        extra_black_at_root,    // the extra black reached the black root `node` and is dropped
    };

    Kind kind;
    const Node* node = nullptr;
    const Node* parent = nullptr;
    const Node* uncle = nullptr;
    const Node* grandparent = nullptr;
    const Node* sibling = nullptr; // the textbook tree's removal only
    bool is_right = false;         // the extra black is on `parent`'s right
    int key = 0;
    std::size_t number = 0;
    std::size_t last = 0;
    std::size_t count = 0;
};

#endif
