#ifndef RED_BLACK_RED_BLACK_H
#define RED_BLACK_RED_BLACK_H

#include <cstddef>
#include <functional>
#include <iosfwd>

#include "Node.h"
#include "Printer.h"
#include "Removal.h"
#include "Step.h"

class WriteLog;

// A red-black tree of integer keys; equal keys go to the right.
//
// Insertion repairs the colouring with its fix-up passes. Removal does not
// restore balance: it moves nodes with their colours, and its only repair
// is the same fix-up pass, so black heights can drift apart and a tree can
// become a path as tall as it is large. The order of the keys is always
// kept, and nothing the tree does needs stack in proportion to its height.
//
// The tree owns every node linked into it: `del` releases the node it
// unlinks (or, while a write log is set, hands it to the log) and the
// destructor releases the rest. Since it owns its nodes, a tree cannot be
// copied.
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
    // The same removal, writing the line for an absent key to `out`, and
    // telling what it did.
    Removal del(Node* start, int key, std::ostream& out);

    // Prints the subtree under `node` sideways: right subtree above, left
    // below. A whole tree is printed with display(get_root(), nullptr, false).
    void display(Node* node, Trunk* outer, bool is_right) const;
    // The same picture, written to `out` (see print_sideways).
    void display(std::ostream& out, const Node* node, Trunk* outer, bool is_right) const;

    // Sets the function told of every step `ins`, `del` and `cleanup` take,
    // or none (an empty function). With none set, the tree does no
    // reporting work. The observer must not change the tree while it is
    // being told. It may set another observer (or none), which is told from
    // the next operation on. Should it throw, the operation stops there,
    // with the links consistent and nothing leaked.
    void set_observer(std::function<void(const Step&)> observer);

    // Sets the log that records every write `ins`, `del`, `cleanup` and the
    // rotations make, or none (null). While it is set, the nodes `del`
    // unlinks go to the log rather than being released (see WriteLog). The
    // log must outlive the time it is set; the destructor writes nothing to
    // it.
    void set_write_log(WriteLog* log);

    // left_rot(x) needs a right child of x, which rises into x's place;
    // right_rot(x) needs a left child. Colours are not touched, and nothing
    // is reported.
    void left_rot(Node* x);
    void right_rot(Node* x);

    // The fix-up pass: recolours and rotates upward from `node`.
    void cleanup(Node* node);

private:
    // The workers behind ins, del and cleanup. Each public call picks the
    // reporter once: a silent one with plain writes when neither an
    // observer nor a log is set, so the steps are told and the writes
    // recorded by the code that makes them, and cost nothing when nobody
    // listens or records. A reporter is also the writer (see Links.h).
    template <typename Report> void insert(Node* start, Node* node, Report& report);
    template <typename Report>
    Removal remove_key(Node* start, int key, std::ostream& out, Report& report);
    template <typename Report> Node* remove(Node* doomed, Report& report);
    template <typename Report> void fix_up(Node* node, Report& report);

    template <typename Writes> std::size_t link(Node* start, Node* node, Writes& writes);
    bool pass_changes_nothing(const Node* start) const;
    template <typename Writes> void remove_leaf(Node* doomed, Writes& writes);
    template <typename Writes> Node* remove_with_left_only(Node* doomed, Writes& writes);
    template <typename Writes> Node* remove_with_successor(Node* doomed, Writes& writes);

    Node* root = nullptr;
    std::function<void(const Step&)> observer;
    WriteLog* log = nullptr;
    // Whether an observer or a log is set: the one thing a public call tests
    // before it runs the silent form. Tested as two, the second test changed
    // how the compiler laid out the silent removal, which took 3 % more
    // instructions (the textbook tree's; RB's insertion 0.3 %).
    bool reporting = false;
};

#endif
