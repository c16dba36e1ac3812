#ifndef RED_BLACK_RED_BLACK_H
#define RED_BLACK_RED_BLACK_H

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
};

#endif
