// What `undo` needs: the commands that changed the tree, and copies of the
// tree taken now and then, from which any earlier state is rebuilt by
// running the commands again. The tree's steps depend only on its shape,
// colours and keys, so running the same commands on the same copy gives the
// same tree, node for node.

#ifndef RED_BLACK_SHELL_HISTORY_H
#define RED_BLACK_SHELL_HISTORY_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Red-Black.h"

namespace rbshell {

// One change a command made: a range inserted or removed, random keys
// inserted (`first` holds how many), or the tree cleared.
struct Op {
    enum class Kind : std::uint8_t { insert, remove, random, clear };
    Kind kind = Kind::insert;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::uint64_t seed = 0;
};

// A tree's keys, colours and shape in preorder, one byte of flags a node.
struct Snapshot {
    static constexpr std::uint8_t RED_FLAG = 1;
    static constexpr std::uint8_t LEFT_FLAG = 2;
    static constexpr std::uint8_t RIGHT_FLAG = 4;
    std::vector<std::int32_t> keys;
    std::vector<std::uint8_t> flags;
};

Snapshot take_snapshot(const RB& tree);
// A new tree with the snapshot's nodes, linked and coloured as they were.
std::unique_ptr<RB> restore(const Snapshot& snapshot);

class History {
public:
    History();

    // Records a command that changed the tree; `work` is the number of keys
    // it inserted or removed (at least 1). Returns true when a copy of the
    // tree should be taken now (add_checkpoint), because the work since the
    // last copy has grown as large as the tree.
    bool record(const std::vector<Op>& ops, std::size_t work, std::size_t tree_size);
    void add_checkpoint(Snapshot snapshot);

    std::size_t undo_depth() const { return current() - undo_floor; }

    // Forgets the last command and says how to rebuild the tree as it was
    // before it: copy `start` (null: the empty tree), then run each op of
    // `replay` in turn, calling `after_command` after each recorded command
    // so that copies can be taken on the way as record() asks for. Only
    // valid when undo_depth() > 0.
    struct Rebuild {
        const Snapshot* start = nullptr;
        std::size_t first_state = 0; // the tree `start` holds: after this many commands
        std::vector<std::vector<Op>> commands;
        std::vector<std::size_t> work;
    };
    Rebuild undo();
    // After each of a rebuild's commands ran: true when a copy should be
    // taken there, as record() would have asked.
    bool replayed(std::size_t work, std::size_t tree_size);
    // A copy of the tree after `state` commands, taken while rebuilding.
    void add_checkpoint_at(std::size_t state, Snapshot snapshot);

private:
    struct Entry {
        std::size_t op_end; // its ops end here in `ops` (absolute index)
        std::size_t work;
    };
    struct Checkpoint {
        std::size_t state; // the tree after this many commands
        Snapshot snapshot;
    };

    std::size_t current() const { return first_entry + entries.size(); }
    std::size_t op_begin(std::size_t entry) const;
    void forget_oldest();

    // Kept in plain arrays whose front is dropped by moving an offset and
    // compacted once half is dropped: one large block each, instead of many
    // small ones interleaved with the tree's nodes.
    template <typename Item> struct Queue {
        std::vector<Item> items;
        std::size_t front = 0; // items before this are dropped
        std::size_t size() const { return items.size() - front; }
        Item& operator[](std::size_t i) { return items[front + i]; }
        const Item& operator[](std::size_t i) const { return items[front + i]; }
        Item& back() { return items.back(); }
        void drop_front(std::size_t count);
        void truncate(std::size_t count) { items.resize(front + count); }
    };

    Queue<Op> ops;
    std::size_t first_op = 0; // absolute index of ops[0]
    Queue<Entry> entries;
    std::size_t first_entry = 0; // absolute index of entries[0]
    std::deque<Checkpoint> checkpoints;
    std::size_t undo_floor = 0; // undo goes back no further than this state
    std::size_t undo_work = 0;  // work of the commands undo can take back
    std::size_t work_since_checkpoint = 0;
};

} // namespace rbshell

#endif
