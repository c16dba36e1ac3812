#ifndef RED_BLACK_RED_BLACK_H
#define RED_BLACK_RED_BLACK_H

#include <cstddef>
#include <functional>
#include <string>

#include "Node.h"

// One indentation level of a printed line. The trunks of the nodes on the
// path from the root to the node being printed form a chain through `outer`.
struct Trunk {
    Trunk* outer;
    std::string segment;
};

// Writes the segments of the chain, outermost first, with no newline.
void showTrunks(Trunk* trunk);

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

// A red-black tree of integer keys; equal keys go to the right.
//
// The tree owns every node linked into it: `del` releases the node it
// unlinks and the destructor releases the rest. Since it owns its nodes, a
// tree cannot be copied.
class RB {
public:
    RB() = default;
    ~RB();
    RB(const RB&) = delete;
    RB& operator=(const RB&) = delete;

    Node* get_root() const { return root; }

    // Links `node` (heap-allocated, unlinked; the tree takes it over) into
    // the tree, descending from `start`, which must be the current root.
    void ins(Node* start, Node* node);

    // Removes the first node holding `key` met on the way down from `start`,
    // which must be the current root, or reports on standard output that
    // there is none.
    void del(Node* start, int key);

    // Prints the subtree under `node` sideways: right subtree above, left
    // below. A whole tree is printed with display(get_root(), nullptr, false).
    void display(Node* node, Trunk* outer, bool is_right) const;

    // Sets the function told of every step `ins`, `del` and `cleanup` take,
    // or none (an empty function). With none set, the tree does no
    // reporting work. The observer must not change the tree or set another
    // observer while it is being told; should it throw, the operation stops
    // there, with the links consistent and nothing leaked.
    void set_observer(std::function<void(const Step&)> observer);

    void left_rot(Node* x);
    void right_rot(Node* x);

    // The fix-up pass: recolours and rotates upward from `node`.
    void cleanup(Node* node);

private:
    // The workers behind ins, del and cleanup. Each public call picks the
    // reporter once, a silent one when no observer is set, so the steps are
    // told by the code that takes them and cost nothing when nobody listens.
    template <typename Report> void insert(Node* start, Node* node, Report& report);
    template <typename Report> void remove_key(Node* start, int key, Report& report);
    template <typename Report> Node* remove(Node* doomed, Report& report);
    template <typename Report>
    void run_pass(Node* node, std::size_t number, std::size_t count, Report& report);
    template <typename Report> void fix_up(Node* node, Report& report);

    bool settled(const Node* node) const;
    void replace_child(Node* parent, Node* old_child, Node* new_child);
    void remove_leaf(Node* doomed);
    Node* remove_with_left_only(Node* doomed);
    Node* remove_with_successor(Node* doomed);

    Node* root = nullptr;
    std::function<void(const Step&)> observer;
};

#endif
