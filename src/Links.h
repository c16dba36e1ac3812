// The link work both trees share: a node's colour as the rules read it, one
// node taking another's place under its parent, and the two rotations. The
// changes go through a writer, so that the same code serves a tree whose
// writes nobody records (PlainWrites, plain stores) and one whose writes a
// log records (LoggedWrites, in WriteLog.h). A tree's root pointer is one of
// the places written: it is passed by reference and written through the
// writer too.
//
// A writer has set_parent, set_lchild, set_rchild and set_color (a node and
// the new value), set_root (the tree's root pointer and the new value),
// taken (a node a tree takes in) and let_go (a node a removal unlinked).

#ifndef RED_BLACK_LINKS_H
#define RED_BLACK_LINKS_H

#include "Node.h"

// An absent (null) child counts as black.
inline bool is_red(const Node* node) { return node != nullptr && node->get_color() == RED; }

// The writes of a tree that nobody records: plain stores, which the compiler
// inlines, so that a tree written through this costs what direct writes do.
// A node let go is released at once.
struct PlainWrites {
    void set_parent(Node* node, Node* value) const { node->set_parent(value); }
    void set_lchild(Node* node, Node* value) const { node->set_lchild(value); }
    void set_rchild(Node* node, Node* value) const { node->set_rchild(value); }
    void set_color(Node* node, int value) const { node->set_color(value); }
    void set_root(Node*& root, Node* value) const { root = value; }
    void taken(Node* /*node*/) const {}
    void let_go(Node* node) const { delete node; }
};

// Makes `new_child` take the place of `old_child` under `parent`, or at the
// root when there is no parent. Only the parent's side of the link changes.
template <typename Writes>
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): old before new, as the names say.
void replace_child(Node*& root, Node* parent, Node* old_child, Node* new_child, Writes& writes)
{
    if (parent == nullptr) {
        writes.set_root(root, new_child);
    } else if (parent->get_lchild() == old_child) {
        writes.set_lchild(parent, new_child);
    } else {
        writes.set_rchild(parent, new_child);
    }
}

// x's right child y rises into x's place; x becomes y's left child and
// takes y's left subtree as its right one. Colours are not touched.
template <typename Writes> void rotate_left(Node*& root, Node* x, Writes& writes)
{
    Node* y = x->get_rchild();
    writes.set_rchild(x, y->get_lchild());
    if (y->get_lchild() != nullptr) {
        writes.set_parent(y->get_lchild(), x);
    }
    writes.set_parent(y, x->get_parent());
    replace_child(root, x->get_parent(), x, y, writes);
    writes.set_lchild(y, x);
    writes.set_parent(x, y);
}

// The mirror image: x's left child rises.
template <typename Writes> void rotate_right(Node*& root, Node* x, Writes& writes)
{
    Node* y = x->get_lchild();
    writes.set_lchild(x, y->get_rchild());
    if (y->get_rchild() != nullptr) {
        writes.set_parent(y->get_rchild(), x);
    }
    writes.set_parent(y, x->get_parent());
    replace_child(root, x->get_parent(), x, y, writes);
    writes.set_rchild(y, x);
    writes.set_parent(x, y);
}

#endif
