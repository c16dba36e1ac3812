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
// node accessors; it must not change the tree. Node pointers are valid only
// during the call. Fields a kind does not mention are null or zero.
//
// An insertion runs `count` passes, one per node its key was compared with
// (one in an empty tree), all from the new node. A removal runs first the
// pass of its case (from the parent of a removed leaf, or from the node that
// took the removed node's place; none when the last node goes), then one
// pass from each node on its search path, deepest first; `count` counts
// them all. Every pass is reported, as `pass` or within a `settled` range.
struct Step {
    enum class Kind {
        linked,        // `node` is linked in under `parent`, or is the new root if that is null
        pass,          // a fix-up pass starts from `node`: pass `number` of `count`
        settled,       // passes `number` to `last` of `count`, from `node`, would change
                       // nothing (parent absent or black, root black) and are skipped
        red_uncle,     // `node`'s `parent` and `uncle` made black, `grandparent` red; the
                       // pass goes on from the grandparent
        inner_child,   // `node` is its `parent`'s inner child: the parent rotates next
        outer_child,   // `node` is its `parent`'s outer child: `parent` made black and
                       // `grandparent` red, which rotates next
        rotated_left,  // a left rotation at `node`, now the left child of `parent`
        rotated_right, // a right rotation at `node`, now the right child of `parent`
        root_black,    // the root `node` was red and is made black
        absent,        // no node holds `key`; the tree has written its line
        removed_leaf,  // the leaf holding `key` is cut off `parent` (null: the tree is empty)
        removed_left,  // the node holding `key` is replaced by its left child `node`
        removed_successor, // the node holding `key` is replaced by its successor `node`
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

    // Sets the function told of every step `ins` and `del` take, or none
    // (an empty function). With none set, the tree does no reporting work.
    void set_observer(std::function<void(const Step&)> observer);

    void left_rot(Node* x);
    void right_rot(Node* x);

    // The fix-up pass: recolours and rotates upward from `node`.
    void cleanup(Node* node);

private:
    bool settled(const Node* node) const;
    void replace_child(Node* parent, Node* old_child, Node* new_child);
    void remove(Node* doomed);
    void remove_leaf(Node* doomed);
    void remove_with_left_only(Node* doomed);
    void remove_with_successor(Node* doomed);

    Node* root = nullptr;
    std::function<void(const Step&)> observer;
};

#endif
