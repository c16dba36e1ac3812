// The tree's algorithm written the plain way, step for step: recursive
// insertion with a pass at the end of every level, recursive removal with
// its three cases and a pass at every level of the search, and the recursive
// printer with a heap trunk per call. It is slow and its stack grows with the
// tree's height; the tests use it only as an oracle for the library, which
// must do exactly the same passes, links, colours and bytes.

#ifndef RED_BLACK_TESTS_REFERENCE_TREE_H
#define RED_BLACK_TESTS_REFERENCE_TREE_H

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "Red-Black.h"

namespace reference {

// Keeps a binary search tree of linked nodes whose colours are repaired by repeated passes.
// Insertion and removal descend from a given start, relink nodes in place, and hand a node still
// in the tree to cleanup, which recolours and rotates upward and ends by blackening the root.
// Rotations and removal share the root pointer and must replace it when the top node changes.
// Rotations and passes also write to the optional log, so their order can be compared with another
// tree's.
inline bool is_red(const Node* node) { return node != nullptr && node->get_color() == RED; }

inline void show_trunks(std::ostream& out, const Trunk* trunk)
{
    if (trunk == nullptr) {
        return;
    }
    show_trunks(out, trunk->outer);
    out << trunk->segment;
}

class Tree {
public:
    Tree() = default;
    // The destructor deletes every linked node, so a copy sharing those nodes would delete them
    // twice.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    ~Tree()
    {
        // An explicit stack replaces recursion, so a very deep tree cannot exhaust the call stack
        // here. Both children are read before their node is deleted.
        std::vector<Node*> pending;
        if (root != nullptr) {
            pending.push_back(root);
        }
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            for (Node* child : {node->get_lchild(), node->get_rchild()}) {
                if (child != nullptr) {
                    pending.push_back(child);
                }
            }
            delete node;
        }
    }

    Node* get_root() const { return root; }

    // When set, every pass and rotation is noted there as it starts: 'p'
    // with the node a pass starts from, 'l' or 'r' with the node a rotation
    // moves down.
    std::vector<std::pair<char, const Node*>>* log = nullptr;

    // Needs x to have a right child, y. The middle subtree changes sides first, then y takes x's
    // place under the old parent, or as root. x's own parent link is set last because the steps
    // before it still read the old one.
    void left_rot(Node* x)
    {
        note('l', x);
        Node* y = x->get_rchild();
        x->set_rchild(y->get_lchild());
        if (y->get_lchild() != nullptr) {
            y->get_lchild()->set_parent(x);
        }
        y->set_parent(x->get_parent());
        if (x->get_parent() == nullptr) {
            root = y;
        } else if (x == x->get_parent()->get_lchild()) {
            x->get_parent()->set_lchild(y);
        } else {
            x->get_parent()->set_rchild(y);
        }
        y->set_lchild(x);
        x->set_parent(y);
    }

    void right_rot(Node* x)
    {
        note('r', x);
        Node* y = x->get_lchild();
        x->set_lchild(y->get_rchild());
        if (y->get_rchild() != nullptr) {
            y->get_rchild()->set_parent(x);
        }
        y->set_parent(x->get_parent());
        if (x->get_parent() == nullptr) {
            root = y;
        } else if (x == x->get_parent()->get_rchild()) {
            x->get_parent()->set_rchild(y);
        } else {
            x->get_parent()->set_lchild(y);
        }
        y->set_rchild(x);
        x->set_parent(y);
    }

    // Needs a non-null z in a non-empty tree, since both z and root are dereferenced.
    void cleanup(Node* z)
    {
        note('p', z);
        Node* current = z;
        Node* parent = z->get_parent();
        // Only the parent's colour is tested, so a pass may act from a black node: 4(B) under 6(R)
        // still leads to a rotation. Each turn reads the grandparent afresh because rotations
        // change it.
        while (parent != nullptr && parent->get_color() == RED) {
            Node* grandparent = parent->get_parent();
            if (grandparent == nullptr) {
                break;
            }
            if (parent == grandparent->get_lchild()) {
                Node* uncle = grandparent->get_rchild();
                if (is_red(uncle)) {
                    grandparent->set_color(RED);
                    uncle->set_color(BLACK);
                    parent->set_color(BLACK);
                    // The grandparent has just turned red and may now clash with its own parent,
                    // so the loop continues from there.
                    current = grandparent;
                    parent = current->get_parent();
                } else if (current == parent->get_rchild()) {
                    left_rot(parent);
                    current = parent;
                    parent = current->get_parent();
                } else {
                    parent->set_color(BLACK);
                    grandparent->set_color(RED);
                    right_rot(grandparent);
                    parent = current->get_parent();
                }
            } else {
                Node* uncle = grandparent->get_lchild();
                if (is_red(uncle)) {
                    grandparent->set_color(RED);
                    uncle->set_color(BLACK);
                    parent->set_color(BLACK);
                    current = grandparent;
                    parent = current->get_parent();
                } else if (current == parent->get_lchild()) {
                    // This makes an inner child an outer one, and the old parent becomes the lower
                    // node. With 3, right child 5 and its left child 4, it lifts 4 above 5; the
                    // next turn then rotates 3 left, leaving 4 over 3 and 5.
                    right_rot(parent);
                    current = parent;
                    parent = current->get_parent();
                } else {
                    parent->set_color(BLACK);
                    grandparent->set_color(RED);
                    left_rot(grandparent);
                    parent = current->get_parent();
                }
            }
        }
        root->set_color(BLACK);
    }

    void ins(Node* start, Node* n)
    {
        const int key = n->get_key();
        // Tested before start is read, because start is null when the tree is empty. Otherwise
        // smaller keys go left and equal keys go right.
        if (root == nullptr) {
            root = n;
            n->set_color(BLACK);
        } else if (key < start->get_key()) {
            if (start->get_lchild() != nullptr) {
                ins(start->get_lchild(), n);
            } else {
                start->set_lchild(n);
                n->set_parent(start);
                n->set_color(RED);
            }
        } else {
            if (start->get_rchild() != nullptr) {
                ins(start->get_rchild(), n);
            } else {
                start->set_rchild(n);
                n->set_parent(start);
                n->set_color(RED);
            }
        }
        // Runs in each returning frame, always from n and not from start, which may have moved.
        // Adding 4 below 2, 6, 3 and 5 makes four passes; the first leaves 4 black under red 6,
        // and the second rotates again.
        cleanup(n);
    }

    void del(Node* start, int key) { del(start, key, std::cout); }

    void del(Node* start, int key, std::ostream& out)
    {
        if (start == nullptr) {
            out << "Node does not exist in the tree" << std::endl;
            return;
        }
        if (start->get_key() > key) {
            del(start->get_lchild(), key, out);
            // start survives the deeper removal, so it can begin a pass even if rotations moved
            // it. A search for an absent 25 through 20, 40 and 30 runs passes from 30, then 40,
            // then 20.
            cleanup(start);
            return;
        }
        if (key > start->get_key()) {
            del(start->get_rchild(), key, out);
            cleanup(start);
            return;
        }
        remove(start);
        delete start;
    }

    void display(std::ostream& out, const Node* node, Trunk* outer, bool is_right) const
    {
        if (node == nullptr) {
            return;
        }
        std::string saved = "    ";
        auto* trunk = new Trunk{outer, "    "};
        display(out, node->get_rchild(), trunk, true);
        if (outer == nullptr) {
            trunk->segment = "\u2014\u2014\u2014";
        } else if (is_right) {
            trunk->segment = ".\u2014\u2014\u2014";
            saved = "   |";
        } else {
            trunk->segment = "`\u2014\u2014\u2014";
            // Blanks the parent's bar before a left child's line, so that the corner ends it. With
            // 9 left of the root and 10 right of 9, the line for 10 shows the bar and the line for
            // 9 does not.
            outer->segment = saved;
        }
        show_trunks(out, trunk);
        out << " " << node->get_key() << "(" << (node->get_color() == RED ? "R" : "B") << ")"
            << std::endl;
        if (outer != nullptr) {
            // After a right child's line the parent's column becomes a bar, which joins that child
            // to its parent across the child's left subtree.
            outer->segment = saved;
        }
        trunk->segment = "   |";
        display(out, node->get_lchild(), trunk, false);
        delete trunk;
    }

private:
    void note(char what, const Node* node)
    {
        if (log != nullptr) {
            log->emplace_back(what, node);
        }
    }

    // Unlinks the node holding the key by the first of the three cases that
    // fits; the caller releases it.
    void remove(Node* doomed)
    {
        Node* p = doomed->get_parent();
        if (doomed->get_lchild() == nullptr && doomed->get_rchild() == nullptr) {
            if (p == nullptr) {
                root = nullptr;
                // No pass runs here, because cleanup would dereference the null root.
                return;
            }
            doomed->set_parent(nullptr);
            if (p->get_lchild() == doomed) {
                p->set_lchild(nullptr);
            } else {
                p->set_rchild(nullptr);
            }
            cleanup(p);
        } else if (doomed->get_rchild() == nullptr) {
            Node* c = doomed->get_lchild();
            doomed->set_parent(nullptr);
            doomed->set_lchild(nullptr);
            if (p == nullptr) {
                root = c;
            } else if (p->get_lchild() == doomed) {
                p->set_lchild(c);
            } else {
                p->set_rchild(c);
            }
            c->set_parent(p);
            cleanup(c);
        } else {
            Node* l = doomed->get_lchild();
            Node* r = doomed->get_rchild();
            Node* s = r;
            while (s->get_lchild() != nullptr) {
                s = s->get_lchild();
            }
            if (s != r) {
                // The successor's right subtree takes its old place, which must happen before its
                // parent link is overwritten. Removing 2 when 6 is its right child and 3 is 6's
                // left child gives 3's child 5 to 6.
                s->get_parent()->set_lchild(s->get_rchild());
                if (s->get_rchild() != nullptr) {
                    s->get_rchild()->set_parent(s->get_parent());
                }
            }
            if (p == nullptr) {
                root = s;
            } else if (p->get_lchild() == doomed) {
                p->set_lchild(s);
            } else {
                p->set_rchild(s);
            }
            // The node itself moves, keeping its key and colour; the removed node's colour is not
            // passed on.
            s->set_parent(p);
            s->set_lchild(l);
            if (l != nullptr) {
                l->set_parent(s);
            }
            // When the successor is the right child itself, it keeps its own right subtree;
            // linking r here would make it its own child.
            if (s != r) {
                s->set_rchild(r);
                r->set_parent(s);
            }
            cleanup(s);
        }
    }

    Node* root = nullptr;
};

} // namespace reference

#endif
