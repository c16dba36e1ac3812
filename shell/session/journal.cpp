#include "session/journal.h"

#include <utility>

#include "core/tree_copy.h"

namespace rbshell {

namespace {

// A node's share of a tree held whole: the node and its allocation's
// overhead, near enough.
constexpr std::size_t HELD_NODE_BYTES = sizeof(Node) + 16;

// A command runs on a copy when its keys are at least this fraction of the
// tree's.
constexpr std::size_t COPY_FRACTION = 4;

} // namespace

template <typename Tree> Journal<Tree>::Journal() : live(std::make_unique<Tree>()) { attach(); }

// The trees go before the log, which releases only the nodes no tree
// holds.
template <typename Tree> Journal<Tree>::~Journal()
{
    undone_writes = {};
    kept.clear();
    original.reset();
    live.reset();
}

template <typename Tree> void Journal<Tree>::attach() { live->set_write_log(&log); }

template <typename Tree> void Journal<Tree>::begin(std::size_t changes)
{
    began = log.mark();
    keys_at_begin = keys;
    last_copied = 0;
    if (log.newest() != log.mark()) {
        undone_writes = log.set_aside_undone();
    }
    if (changes > 0 && changes * COPY_FRACTION >= keys) {
        // The copy runs the command with no log: the tree as it was is
        // what the command keeps.
        set_aside(tree_of<Tree>(copy_of(live->get_root(), keys)));
        last_copied = keys;
    }
}

template <typename Tree> void Journal<Tree>::begin_try() { begin(0); }

// `next` takes the tree's place, while the tree as it was waits to be
// kept with the command, or put back.
template <typename Tree> void Journal<Tree>::set_aside(std::unique_ptr<Tree> next)
{
    live->set_write_log(nullptr);
    original = std::move(live);
    live = std::move(next);
}

// The commands undone go: their writes, set aside as the command began,
// and the trees they hold.
template <typename Tree> void Journal<Tree>::forget_undone()
{
    if (!undone_writes.empty()) {
        undone_writes = {};
    }
    log.forget_undone();
    while (kept.size() > cursor) {
        if (kept.back().held != nullptr) {
            held_nodes -= kept.back().keys_after;
        }
        kept.pop_back();
    }
}

template <typename Tree> void Journal<Tree>::keep()
{
    forget_undone();
    Command command;
    command.keys_before = keys_at_begin;
    command.keys_after = keys;
    if (original != nullptr) {
        command.begin = command.end = log.mark();
        held_nodes += keys_at_begin;
        command.held = std::move(original);
        attach();
    } else {
        command.begin = began;
        command.end = log.mark();
    }
    last_written = command.end - command.begin;
    kept.push_back(std::move(command));
    cursor = kept.size();
}

template <typename Tree> void Journal<Tree>::take_back()
{
    last_written = log.mark() - began;
    if (original != nullptr) {
        live = std::move(original); // the copy goes, with what the command did to it
        attach();
    } else if (log.mark() > began) {
        log.undo(began);
    }
    if (!undone_writes.empty()) {
        log.put_back(std::move(undone_writes));
    }
    keys = keys_at_begin;
}

template <typename Tree> void Journal<Tree>::clear()
{
    begin(0);
    set_aside(std::make_unique<Tree>());
    keys = 0;
    keep();
}

template <typename Tree>
void Journal<Tree>::replace(std::unique_ptr<Tree> other, std::size_t other_keys)
{
    begin(0);
    set_aside(std::move(other));
    keys = other_keys;
    keep();
}

// A command held whole changes places with the tree.
template <typename Tree> void Journal<Tree>::exchange(Command& command)
{
    live->set_write_log(nullptr);
    live.swap(command.held);
    attach();
}

// Writes entries back towards `to` a stride at a time; stopped, it makes
// them again and says so.
template <typename Tree> bool Journal<Tree>::write_back(WriteLog::Mark to, bool backwards,
                                                        const volatile std::sig_atomic_t* stop)
{
    const WriteLog::Mark from = log.mark();
    while (log.mark() != to) {
        if (stop != nullptr && *stop != 0) {
            if (backwards) {
                log.redo(from);
            } else {
                log.undo(from);
            }
            return false;
        }
        const WriteLog::Mark at = log.mark();
        if (backwards) {
            log.undo(at - to > STOP_STRIDE ? at - STOP_STRIDE : to);
        } else {
            log.redo(to - at > STOP_STRIDE ? at + STOP_STRIDE : to);
        }
    }
    last_written = backwards ? from - to : to - from;
    return true;
}

template <typename Tree> bool Journal<Tree>::undo(const volatile std::sig_atomic_t* stop)
{
    Command& command = kept.at(cursor - 1);
    last_written = 0;
    if (command.held != nullptr) {
        exchange(command);
        held_nodes = held_nodes - command.keys_before + command.keys_after;
    } else if (!write_back(command.begin, true, stop)) {
        return false;
    }
    keys = command.keys_before;
    --cursor;
    return true;
}

template <typename Tree> bool Journal<Tree>::redo(const volatile std::sig_atomic_t* stop)
{
    Command& command = kept.at(cursor);
    last_written = 0;
    if (command.held != nullptr) {
        exchange(command);
        held_nodes = held_nodes - command.keys_after + command.keys_before;
    } else if (!write_back(command.end, false, stop)) {
        return false;
    }
    keys = command.keys_after;
    ++cursor;
    return true;
}

template <typename Tree> void Journal<Tree>::forget_oldest()
{
    Command& oldest = kept.front();
    if (oldest.held != nullptr) {
        held_nodes -= oldest.keys_before;
    }
    log.forget_done(oldest.end);
    kept.pop_front();
    --cursor;
}

template <typename Tree> std::size_t Journal<Tree>::bytes() const
{
    return log.bytes() + held_nodes * HELD_NODE_BYTES;
}

template class Journal<RB>;
template class Journal<Textbook>;

} // namespace rbshell
