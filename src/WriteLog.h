// A log of the writes trees make to their nodes and root pointers, kept so
// that they can be taken back and made again, as a database's undo log is.

#ifndef RED_BLACK_WRITE_LOG_H
#define RED_BLACK_WRITE_LOG_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Node.h"

// Every write a tree makes while the log is set on it (RB::set_write_log,
// Textbook::set_write_log) is recorded here before it is made: where (a
// node's parent, left, right or colour, or the tree's root pointer) and the
// value it held. A write that leaves the value as it was is not recorded. A
// caller that changes a node of a tree by hand does it through the log too
// (`set_color`), and so can take that back as well.
//
// The log keeps a cursor: the entries before it are done, those from it on
// are undone. `undo` takes done entries back, newest first, writing back the
// value each overwrote; `redo` makes undone entries again, oldest first. An
// entry keeps the value that is not in place: taking it back or making it
// again swaps that value with the one in place. A new entry while undone
// entries remain first forgets those.
//
// A position in the log, a Mark, counts the entries written before it since
// the log began, so a mark stays valid when the front is forgotten.
//
// Nodes: a tree notes each node it takes in (`taken`) and each node a
// removal unlinks (`let_go`); while a log is set, a tree does not release
// the nodes it lets go. A node let go by a done entry, or taken by an undone
// entry, is out of every tree, and the log owns it: it goes back into its
// place, the same object, if the entry is undone or made again. Forgetting a
// done entry releases the node it let go, forgetting an undone one the node
// it took, and the destructor releases every node the log owns. So a tree
// and its log may be destroyed in either order (a tree writes nothing to its
// log as it is destroyed), but undo and redo are for while the trees they
// write to are alive, and only nodes in a tree are to be written through
// the log.
//
// Should the log fail to grow (std::bad_alloc), the write it was to record
// is not made; the writes made so far are all in the log, and undoing them,
// back to the operation's mark, is what puts the tree right again.
class WriteLog {
public:
    using Mark = std::uint64_t;

    WriteLog() = default;
    ~WriteLog();
    WriteLog(const WriteLog&) = delete;
    WriteLog& operator=(const WriteLog&) = delete;

    // Record the value in place, then write `value` there.
    void set_parent(Node* node, Node* value)
    {
        if (node->get_parent() != value) {
            record({Field::parent, {node}, {node->get_parent()}});
            node->set_parent(value);
        }
    }
    void set_lchild(Node* node, Node* value)
    {
        if (node->get_lchild() != value) {
            record({Field::lchild, {node}, {node->get_lchild()}});
            node->set_lchild(value);
        }
    }
    void set_rchild(Node* node, Node* value)
    {
        if (node->get_rchild() != value) {
            record({Field::rchild, {node}, {node->get_rchild()}});
            node->set_rchild(value);
        }
    }
    void set_color(Node* node, int value)
    {
        if (node->get_color() != value) {
            Entry entry{Field::color, {node}, {}};
            entry.value.color = node->get_color();
            record(entry);
            node->set_color(value);
        }
    }
    // A tree's root pointer, `root`.
    void set_root(Node*& root, Node* value);

    // A tree took `node` in. Should the note fail, the node is released,
    // as it is in no tree and the caller handed it over.
    void taken(Node* node);
    // A removal unlinked `node`; the log holds it while the entry is done.
    void let_go(Node* node);

    // The cursor's position.
    Mark mark() const { return cursor; }
    // The position of the oldest entry kept, and the one after the newest.
    Mark oldest() const { return first; }
    Mark newest() const { return first + kept(); }

    // Takes back the done entries from the cursor down to `mark`, newest
    // first; not past the oldest entry kept.
    void undo(Mark mark);
    // Makes the undone entries again from the cursor up to `mark`, oldest
    // first; not past the newest.
    void redo(Mark mark);
    // Forgets the done entries before `mark`, releasing the nodes they let
    // go. Undone entries stay.
    void forget_done(Mark mark);
    // Forgets every undone entry, releasing the nodes they took.
    void forget_undone();

    class SetAside;
    // The undone entries leave the log, with the nodes they own, so that
    // new writes can be made, and taken back, without forgetting them: the
    // log then has none undone. put_back() returns them once the new writes
    // are taken back and forgotten; dropped, they are forgotten.
    SetAside set_aside_undone();
    void put_back(SetAside aside);

    // The nodes whose colour the done entries from `from` up to the cursor
    // wrote, oldest first, a node once for each write. Each write changed
    // the colour, so a node written an even number of times has the colour
    // it had at `from`. (How a caller tells a stretch's recolouring apart
    // from its links, as a repair's moves are.)
    std::vector<const Node*> coloured_since(Mark from) const;

    // The entries kept, and what they take: the undo budget's measure.
    std::size_t size() const { return kept(); }
    std::size_t bytes() const { return kept() * sizeof(Entry); }

private:
    enum class Field : std::uint8_t { parent, lchild, rchild, color, root, taken, let_go };

    // Where an entry wrote: a node (or the node taken or let go), or, for
    // Field::root, a tree's root pointer.
    union Place {
        Node* node;
        Node** root;
    };

    // The value not in place: before the entry is taken back, the one the
    // write overwrote; once it is, the one the write made.
    union Value {
        Node* link;
        int color;
    };

    // A node pointer, a tag and a value: 24 bytes.
    struct Entry {
        Field field;
        Place place;
        Value value;
    };

    // A new entry ends the undone ones: they can no longer be made again.
    void record(const Entry& entry)
    {
        if (cursor != newest()) {
            forget_undone();
        }
        entries.push_back(entry);
        ++cursor;
    }
    std::size_t kept() const { return entries.size() - front; }
    Entry& at(Mark mark) { return entries[front + static_cast<std::size_t>(mark - first)]; }
    static void swap_in(Entry& entry);
    static void release_let_go(const Entry& entry);
    static void release_taken(const Entry& entry);

    // The entries forgotten at the front are cut off the vector once they
    // are as many as those kept, so that forgetting costs what the entries
    // forgotten cost, and recording one costs a push. (In a deque, every
    // entry recorded cost twice as many instructions.)
    std::vector<Entry> entries;
    std::size_t front = 0; // the entry at `first`
    Mark first = 0;
    Mark cursor = 0;

public:
    // Undone entries out of their log; see set_aside_undone().
    class SetAside {
    public:
        SetAside() = default;
        ~SetAside();
        SetAside(SetAside&& other) noexcept : entries(std::move(other.entries)), from(other.from)
        {
            other.entries.clear();
        }
        SetAside& operator=(SetAside&& other) noexcept;
        SetAside(const SetAside&) = delete;
        SetAside& operator=(const SetAside&) = delete;

        bool empty() const { return entries.empty(); }

    private:
        friend class WriteLog;
        std::vector<Entry> entries;
        Mark from = 0; // where they stood in the log
    };
};

// The writer (see Links.h) of a tree with a log set: every write goes
// through the log, which records it and makes it.
class LoggedWrites {
public:
    explicit LoggedWrites(WriteLog& log) : log(&log) {}

    void set_parent(Node* node, Node* value) const { log->set_parent(node, value); }
    void set_lchild(Node* node, Node* value) const { log->set_lchild(node, value); }
    void set_rchild(Node* node, Node* value) const { log->set_rchild(node, value); }
    void set_color(Node* node, int value) const { log->set_color(node, value); }
    void set_root(Node*& root, Node* value) const { log->set_root(root, value); }
    void taken(Node* node) const { log->taken(node); }
    void let_go(Node* node) const { log->let_go(node); }

private:
    WriteLog* log;
};

#endif
