/*
 * Keeps a list of single-value writes to nodes and root pointers that can be walked back and
 * forward again. The cursor splits it into done and undone entries; undo and redo move the cursor
 * and pass each entry through swap_in. Which side an entry stands on also decides who owns its
 * node, so forgetting and destroying release let-go nodes from done entries and taken nodes from
 * undone ones.
 */
#include "WriteLog.h"

#include <algorithm>
#include <utility>

WriteLog::~WriteLog()
{
    for (Mark mark = first; mark < newest(); ++mark) {
        if (mark < cursor) {
            release_let_go(at(mark));
        } else {
            release_taken(at(mark));
        }
    }
}

void WriteLog::set_root(Node*& root, Node* value)
{
    if (root != value) {
        // The entry keeps the address of the root pointer itself, so that pointer must stay where
        // it is while the entry can still be undone or redone.
        Entry entry{Field::root, {}, {root}};
        entry.place.root = &root;
        record(entry);
        root = value;
    }
}

void WriteLog::taken(Node* node)
{
    try {
        record({Field::taken, {node}, {}});
    } catch (...) {
        delete node;
        throw;
    }
}

void WriteLog::let_go(Node* node) { record({Field::let_go, {node}, {}}); }

void WriteLog::undo(Mark mark)
{
    // With first 3 and cursor 7, undo(1) stops at 3; a mark at or past the cursor changes nothing.
    const Mark stop = std::max(mark, first);
    while (cursor > stop) {
        --cursor;
        swap_in(at(cursor));
    }
}

void WriteLog::redo(Mark mark)
{
    const Mark stop = std::min(mark, newest());
    while (cursor < stop) {
        swap_in(at(cursor));
        ++cursor;
    }
}

void WriteLog::forget_done(Mark mark)
{
    const Mark stop = std::min(mark, cursor);
    while (first < stop) {
        release_let_go(entries[front]);
        // Both advance together, so at() still finds the same entry for every mark that is kept.
        ++front;
        ++first;
    }
    // Of 10 entries, 4 forgotten stay in the vector, but at 5 the front is cut, so an erase never
    // moves more entries than it drops.
    if (front > 0 && front >= kept()) {
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(front));
        front = 0;
    }
}

void WriteLog::forget_undone()
{
    while (newest() > cursor) {
        release_taken(entries.back());
        entries.pop_back();
    }
}

std::vector<const Node*> WriteLog::coloured_since(Mark from) const
{
    std::vector<const Node*> coloured;
    for (Mark at = std::max(from, first); at < cursor; ++at) {
        const Entry& entry = entries[front + static_cast<std::size_t>(at - first)];
        if (entry.field == Field::color) {
            coloured.push_back(entry.place.node);
        }
    }
    return coloured;
}

WriteLog::SetAside WriteLog::set_aside_undone()
{
    SetAside aside;
    aside.from = cursor;
    // With front 2, first 10 and cursor 13, the undone entries start at index 5.
    const auto done = entries.begin() + static_cast<std::ptrdiff_t>(front + (cursor - first));
    aside.entries.assign(done, entries.end());
    entries.erase(done, entries.end());
    return aside;
}

void WriteLog::put_back(SetAside aside)
{
    forget_undone();
    entries.insert(entries.end(), aside.entries.begin(), aside.entries.end());
    // The log owns these nodes again; left here, they would be released a second time when `aside`
    // is destroyed.
    aside.entries.clear();
}

WriteLog::SetAside::~SetAside()
{
    for (const Entry& entry : entries) {
        release_taken(entry);
    }
}

WriteLog::SetAside& WriteLog::SetAside::operator=(SetAside&& other) noexcept
{
    // Without this test, assigning to itself would delete nodes its entries still name.
    if (this != &other) {
        for (const Entry& entry : entries) {
            release_taken(entry);
        }
        entries = std::move(other.entries);
        other.entries.clear();
        from = other.from;
    }
    return *this;
}

// Puts the value the entry keeps in place, and keeps the one that was.
void WriteLog::swap_in(Entry& entry)
{
    // A swap is its own inverse, so undo and redo share this: an entry holding colour 1 over a 0
    // in place holds 0 after undo and 1 after redo.
    switch (entry.field) {
    case Field::parent: {
        Node* const node = entry.place.node;
        Node* const held = node->get_parent();
        node->set_parent(entry.value.link);
        entry.value.link = held;
        break;
    }
    case Field::lchild: {
        Node* const node = entry.place.node;
        Node* const held = node->get_lchild();
        node->set_lchild(entry.value.link);
        entry.value.link = held;
        break;
    }
    case Field::rchild: {
        Node* const node = entry.place.node;
        Node* const held = node->get_rchild();
        node->set_rchild(entry.value.link);
        entry.value.link = held;
        break;
    }
    case Field::color: {
        Node* const node = entry.place.node;
        const int held = node->get_color();
        node->set_color(entry.value.color);
        entry.value.color = held;
        break;
    }
    case Field::root:
        std::swap(*entry.place.root, entry.value.link);
        break;
    // Nothing is written for these; moving the cursor past them is what changes the node's owner.
    case Field::taken:
    case Field::let_go:
        break;
    }
}

void WriteLog::release_let_go(const Entry& entry)
{
    if (entry.field == Field::let_go) {
        delete entry.place.node;
    }
}

void WriteLog::release_taken(const Entry& entry)
{
    if (entry.field == Field::taken) {
        delete entry.place.node;
    }
}
