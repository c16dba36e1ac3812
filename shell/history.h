// What `undo` needs: the commands that changed the tree, and copies of the
// tree taken now and then, from which any earlier state is rebuilt by
// running the commands again. The tree's steps depend only on its shape,
// colours and keys, so running the same commands on the same copy gives the
// same tree, node for node.

#ifndef RED_BLACK_SHELL_HISTORY_H
#define RED_BLACK_SHELL_HISTORY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include "Red-Black.h"
#include "pages.h"

namespace rbshell {

// One change a command made: a range inserted or removed, random keys
// inserted (`first` holds how many), or the tree cleared. A random op is
// preceded by a seed op holding the seed's low half in `first` and its high
// half in `last`, so that every op stays 12 bytes.
struct Op {
    enum class Kind : std::uint8_t { insert, remove, seed, random, clear };
    Kind kind = Kind::insert;
    std::int32_t first = 0;
    std::int32_t last = 0;

    static Op seed_of(std::uint64_t seed);
    std::uint64_t seed() const;
};

// A tree's keys, colours and shape, level by level from the root and each
// level from the left, one byte of flags a node.
struct Snapshot {
    static constexpr std::uint8_t RED_FLAG = 1;
    static constexpr std::uint8_t LEFT_FLAG = 2;
    static constexpr std::uint8_t RIGHT_FLAG = 4;
    std::vector<std::int32_t, PageAllocator<std::int32_t>> keys;
    std::vector<std::uint8_t, PageAllocator<std::uint8_t>> flags;
};

// `size` is the tree's number of nodes, so the copy is made in one block.
Snapshot take_snapshot(const RB& tree, std::size_t size);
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
    // taken there. Copies are taken four times as often as record() asks
    // for them, since undo is often repeated and each undo would otherwise
    // run the same commands again.
    bool replayed(std::size_t work, std::size_t tree_size);
    // A copy of the tree after `state` commands, taken while rebuilding.
    void add_checkpoint_at(std::size_t state, Snapshot snapshot);

private:
    // 8 bytes, as every command that changes the tree adds one, and a long
    // history is as much memory as its bytes. Work fits 32 bits (no command
    // changes more keys than the tree can hold), and so does the distance
    // between two ops held (a command adds at most two ops per key of work).
    struct Entry {
        std::uint32_t op_end; // its ops end here in `ops`: the absolute index, mod 2^32
        std::uint32_t work;
    };
    struct Checkpoint {
        std::size_t state; // the tree after this many commands
        Snapshot snapshot;
    };

    std::size_t current() const { return first_entry + entries.size(); }
    // Counts work since the last copy; true once it reaches `spacing`.
    bool worked(std::size_t work, std::size_t spacing);
    std::size_t op_begin(std::size_t entry) const;
    std::size_t op_end(std::size_t entry) const;
    void forget_oldest();
    void note_second_copy();

    // A queue kept in blocks of a fixed size: it grows at the back a block
    // at a time, without moving what it holds, and gives blocks up at the
    // front, so a long history neither copies itself nor scatters small
    // allocations among the tree's nodes. Blocks given up are kept for the
    // next ones needed (never more than the most the queue ever held), so a
    // history that shrinks and grows again reuses its memory, without asking
    // the system to map and fill it anew.
    template <typename Item> class Queue {
    public:
        std::size_t size() const { return end - front; }
        Item& operator[](std::size_t i) { return at(front + i); }
        const Item& operator[](std::size_t i) const { return at(front + i); }
        // Inline: every command that changes the tree pushes at least twice.
        // Pushes go through a cursor into the last block, so that only the
        // first push into a block finds where it is.
        void push_back(const Item& item)
        {
            if (next == limit) {
                find_back();
            }
            *next++ = item;
            ++end;
        }
        void drop_front(std::size_t count);
        void truncate(std::size_t count)
        {
            end = front + count;
            next = limit = nullptr;
        }

    private:
        static constexpr std::size_t BLOCK = 4096;
        using Block = std::array<Item, BLOCK>;
        struct GiveBack {
            static_assert(std::is_trivially_destructible_v<Item>);
            void operator()(Block* block) const { PageAllocator<Block>().deallocate(block, 1); }
        };
        using BlockPointer = std::unique_ptr<Block, GiveBack>;
        // Points the cursor at position `end`, adding a block if it is past
        // the last one.
        void find_back();
        Item& at(std::size_t i) { return (*blocks[i / BLOCK - first_block])[i % BLOCK]; }
        const Item& at(std::size_t i) const
        {
            return (*blocks[i / BLOCK - first_block])[i % BLOCK];
        }

        // The first `released` blocks are given up; the list is compacted
        // once they are half of it.
        std::vector<BlockPointer, PageAllocator<BlockPointer>> blocks;
        std::vector<BlockPointer, PageAllocator<BlockPointer>> spares; // given up, for reuse
        std::size_t released = 0;
        std::size_t first_block = 0; // the block number of blocks[0]
        std::size_t front = 0;       // position of the first item held
        std::size_t end = 0;         // position past the last
        Item* next = nullptr;        // where item `end` goes, unless next == limit
        Item* limit = nullptr;       // the end of next's block
    };

    Queue<Op> ops;
    std::size_t first_op = 0; // absolute index of ops[0]
    Queue<Entry> entries;
    std::size_t first_entry = 0; // absolute index of entries[0]
    std::deque<Checkpoint> checkpoints;
    // The state of checkpoints[1] (SIZE_MAX while there is none), which
    // forget_oldest() compares with the floor after every command once the
    // history is full; reading it from the deque each time costs more than
    // the rest of the command's bookkeeping. note_second_copy() keeps it up
    // to date whenever the copies change.
    std::size_t second_copy_state = SIZE_MAX;
    std::size_t undo_floor = 0; // undo goes back no further than this state
    std::size_t undo_work = 0;  // work of the commands undo can take back
    std::size_t work_since_checkpoint = 0;
};

} // namespace rbshell

#endif
