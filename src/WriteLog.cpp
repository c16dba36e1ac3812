#include "WriteLog.h"

#include <algorithm>
#include <utility>

WriteLog::~WriteLog()
{
    const auto done = static_cast<std::size_t>(cursor - first);
    for (std::size_t at = 0; at < entries.size(); ++at) {
        if (at < done) {
            release_let_go(entries[at]);
        } else {
            release_taken(entries[at]);
        }
    }
}

void WriteLog::set_parent(Node* node, Node* value)
{
    if (node->get_parent() != value) {
        record({Field::parent, {node}, {node->get_parent()}});
        node->set_parent(value);
    }
}

void WriteLog::set_lchild(Node* node, Node* value)
{
    if (node->get_lchild() != value) {
        record({Field::lchild, {node}, {node->get_lchild()}});
        node->set_lchild(value);
    }
}

void WriteLog::set_rchild(Node* node, Node* value)
{
    if (node->get_rchild() != value) {
        record({Field::rchild, {node}, {node->get_rchild()}});
        node->set_rchild(value);
    }
}

void WriteLog::set_color(Node* node, int value)
{
    if (node->get_color() != value) {
        Entry entry{Field::color, {node}, {}};
        entry.value.color = node->get_color();
        record(entry);
        node->set_color(value);
    }
}

void WriteLog::set_root(Node*& root, Node* value)
{
    if (root != value) {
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
    const Mark stop = std::max(mark, first);
    while (cursor > stop) {
        --cursor;
        swap_in(entries[static_cast<std::size_t>(cursor - first)]);
    }
}

void WriteLog::redo(Mark mark)
{
    const Mark stop = std::min(mark, newest());
    while (cursor < stop) {
        swap_in(entries[static_cast<std::size_t>(cursor - first)]);
        ++cursor;
    }
}

void WriteLog::forget_done(Mark mark)
{
    const Mark stop = std::min(mark, cursor);
    while (first < stop) {
        release_let_go(entries.front());
        entries.pop_front();
        ++first;
    }
}

void WriteLog::forget_undone()
{
    while (newest() > cursor) {
        release_taken(entries.back());
        entries.pop_back();
    }
}

// A new entry ends the undone ones: they can no longer be made again.
void WriteLog::record(Entry entry)
{
    if (cursor != newest()) {
        forget_undone();
    }
    entries.push_back(entry);
    ++cursor;
}

// Puts the value the entry keeps in place, and keeps the one that was.
void WriteLog::swap_in(Entry& entry)
{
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
