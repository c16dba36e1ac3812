#ifndef RED_BLACK_TEXTBOOK_H
#define RED_BLACK_TEXTBOOK_H

#include <functional>
#include <iosfwd>

#include "Node.h"
#include "Printer.h"
#include "Removal.h"
#include "Step.h"

class WriteLog;

// The standard red-black tree of integer keys, beside RB so that the two
// can be compared; equal keys go to the right. Insertion and removal each
// run one fix-up, as in Cormen, Leiserson, Rivest and Stein's textbook, so
// after every operation the root is black, no red node has a red child, and
// every path down from the root meets as many black nodes; the height stays
// within 2 log2(n + 1). There is no sentinel: an absent child is null, and
// where the removal's fix-up needs the parent of one, it keeps it.
//
// The interface follows RB's, so that a caller can drive either. The tree
// owns every node linked into it: `del` releases the node it unlinks (or,
// while a write log is set, hands it to the log) and the destructor
// releases the rest. Since it owns its nodes, a tree cannot
// be copied.
class Textbook {
public:
    Textbook() = default;
    ~Textbook();
    Textbook(const Textbook&) = delete;
    Textbook& operator=(const Textbook&) = delete;

    Node* get_root() const { return root; }

    // Links `node` (heap-allocated, unlinked; the tree takes it over) into
    // the tree, descending from `start`, which must be the current root,
    // then repairs the colouring.
    void ins(Node* start, Node* node);

    // Removes the first node holding `key` met on the way down from `start`,
    // which must be the current root, or reports on standard output that
    // there is none, changing nothing.
    void del(Node* start, int key);
    // The same removal, writing the line for an absent key to `out`, and
    // telling what it did.
    Removal del(Node* start, int key, std::ostream& out);

    // Prints the subtree under `node` sideways to `out`, as RB::display
    // does (see print_sideways).
    void display(std::ostream& out, const Node* node, Trunk* outer, bool is_right) const;

    // Sets the function told of every step `ins` and `del` take, or none
    // (an empty function), on the terms of RB::set_observer: the tree is
    // not to be changed while it is told; another observer it sets is told
    // from the next operation on; should it throw, the operation stops
    // there, with the links consistent and nothing leaked, though the
    // colours may then break the rules until later operations mend them.
    void set_observer(std::function<void(const Step&)> observer);

    // Sets the log that records every write `ins`, `del` and the rotations
    // make, or none (null), on the terms of RB::set_write_log.
    void set_write_log(WriteLog* log);

    // The rotations the fix-ups use, as RB's: left_rot(x) needs a right
    // child of x, which rises into x's place; right_rot(x) needs a left
    // child. Colours are not touched, and nothing is reported.
    void left_rot(Node* x);
    void right_rot(Node* x);

private:
    // Where the removal's extra black sits: on `node`, or, when that is
    // null, on the absent child of `parent` on the side `is_right` tells.
    struct Hole {
        Node* node;
        Node* parent;
        bool is_right;
    };

    // What taking a node out of its place did.
    struct Splice {
        Step::Kind kind; // replaced_by_right, replaced_by_left or replaced_by_successor
        Node* heir;      // the node now in its place; null when none is
        int lost;        // the colour that left its place
        Hole hole;       // where an extra black would sit
    };

    // The workers behind ins and del, run with a reporter chosen once per
    // call: a silent one with plain writes when neither an observer nor a
    // log is set. A reporter is also the writer (see Links.h).
    template <typename Report> void insert(Node* start, Node* node, Report& report);
    template <typename Report> void fix_insertion(Node* node, Report& report);
    template <typename Report>
    Removal remove_key(Node* start, int key, std::ostream& out, Report& report);
    template <typename Report> void remove(Node* doomed, Report& report);
    template <typename Report> void fix_removal(Hole hole, Report& report);

    template <typename Writes> void link(Node* start, Node* node, Writes& writes);
    template <typename Writes> Splice splice(Node* doomed, Writes& writes);
    template <typename Writes> Hole replace_by_child(Node* doomed, Node* child, Writes& writes);
    template <typename Writes>
    Hole replace_by_successor(Node* doomed, Node* successor, Writes& writes);

    Node* root = nullptr;
    std::function<void(const Step&)> observer;
    WriteLog* log = nullptr;
    // Whether an observer or a log is set, tested once per call (see RB).
    bool reporting = false;
};

#endif
