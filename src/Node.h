#ifndef RED_BLACK_NODE_H
#define RED_BLACK_NODE_H

#include <iosfwd>

// Colour values stored in a node. An absent (null) child counts as black.
constexpr int BLACK = 0;
constexpr int RED = 1;

// One node of the tree: three links, a key and a colour. A node is created
// red and unlinked; once handed to RB::ins it belongs to that tree.
class Node {
public:
    explicit Node(int key) : key(key) {}

    // A node is identified by its address; a copy would carry the original's
    // links without being linked in, so copying is ruled out.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Node* get_parent() const { return parent; }
    Node* get_lchild() const { return lchild; }
    Node* get_rchild() const { return rchild; }
    int get_key() const { return key; }
    int get_color() const { return color; }

    void set_parent(Node* node) { parent = node; }
    void set_lchild(Node* node) { lchild = node; }
    void set_rchild(Node* node) { rchild = node; }
    void set_color(int value) { color = value; }

    // Writes a labelled report of this node to standard output: key, colour
    // by name, and the keys of its parent and children ("NULL" if absent),
    // each line flushed as it is written.
    void print() const;
    // The same report, written to `out`.
    void print(std::ostream& out) const;

private:
    Node* parent = nullptr;
    Node* lchild = nullptr; // keys less than this one
    Node* rchild = nullptr; // keys greater than or equal to this one
    const int key;
    int color = RED;
};

#endif
