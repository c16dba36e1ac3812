// What `undo` needs for one tree: the commands that changed it, and copies
// of it kept now and then, from which any earlier tree is rebuilt by
// running the commands since the copy again. A tree's steps depend only on
// its shape, colours and keys, so running the same commands on the same
// copy gives the same tree, node for node. Each of a session's trees keeps
// a history of its own, of the commands it has run.
//
// The trees are numbered by the commands that made them: tree 0 is the
// empty tree, tree i the tree after the i-th command recorded.
//
// What an undo costs follows from when copies are kept. After every command
// kept, a copy is taken once the keys run since the last copy reach four
// times the tree's size (and MIN_COPY_WORK), so the tree an undo lands on,
// of s keys, is rebuilt by running fewer than max(4 s, MIN_COPY_WORK) keys
// again, from a copy of at most s nodes more than that. While it runs them,
// a copy is kept for each s or so keys, so an undo right after one that ran
// keys again runs fewer than max(s, MIN_COPY_WORK).

#ifndef RED_BLACK_SHELL_HISTORY_H
#define RED_BLACK_SHELL_HISTORY_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "session/trees.h"

namespace rbshell {

// One change a command made: a range inserted or removed, random keys
// inserted (`first` holds how many), or the tree cleared (`first` holds how
// many keys it held). A random op is preceded by a seed op holding the
// seed's low half in `first` and its high half in `last`, so that every op
// is 12 bytes.
struct Op {
    enum class Kind : std::uint8_t { insert, remove, seed, random, clear };
    Kind kind = Kind::insert;
    std::int32_t first = 0;
    std::int32_t last = 0;

    static Op seed_of(std::uint64_t seed);
    std::uint64_t seed() const;
    // The keys the op inserts or removes.
    std::size_t work() const;
};

class History {
public:
    History();

    // How many commands undo can take back now.
    std::size_t undo_depth() const { return now() - floor; }

    // Records a command that changed the session's trees (a removal of
    // absent keys may change the variant alone). Its work is the keys its
    // ops insert or remove. Past UNDO_COMMANDS commands, or UNDO_KEYS keys of
    // work, the oldest are forgotten.
    void record(const std::vector<Op>& ops);
    // Whether a copy of the tree as it is now (`tree_size` keys) should be
    // kept: the keys run since the last copy have reached four times the
    // tree's size, and at least MIN_COPY_WORK.
    bool copy_due(std::size_t tree_size) const;
    void keep_copy(TreeCopy snapshot);

    // A copy of tree `tree`.
    struct Copy {
        std::size_t tree;
        TreeCopy snapshot;
    };

    // How to rebuild the tree before the last command: restore `start`,
    // which holds tree `from`, then run the commands that made the trees
    // `from` + 1 to `to`. Undo goes in two steps, so that it can be given up
    // half-way and leave the history as it was: plan_undo() changes
    // nothing; while the commands run again, replay_copy_due() and
    // keep_copy_at() gather copies into the plan; finish_undo() forgets the
    // last command and keeps them. `start` stays valid until the history
    // next changes.
    struct Rebuild {
        const TreeCopy* start = nullptr;
        std::size_t from = 0;
        std::size_t to = 0;
        std::vector<Copy> kept; // copies kept on the way, oldest first
        std::size_t work = 0;   // keys run again since the last of them
    };
    // Only valid when undo_depth() > 0.
    Rebuild plan_undo() const;
    // The ops of the command that made tree `tree` (from tree - 1), into
    // `ops`.
    void ops_of(std::size_t tree, std::vector<Op>& ops) const;
    // While rebuilding, after the command that made `tree` ran again:
    // whether to keep a copy of the tree (`tree_size` keys) there. Copies
    // are kept four times as often as copy_due() asks for them, as undo is
    // often repeated, and each undo would otherwise run the same commands
    // again.
    bool replay_copy_due(Rebuild& rebuild, std::size_t tree, std::size_t tree_size) const;
    static void keep_copy_at(Rebuild& rebuild, std::size_t tree, TreeCopy snapshot);
    void finish_undo(Rebuild rebuild);

    // A copy is not worth keeping for less work than this since the last: a
    // small tree is quickly rebuilt from an older copy.
    static constexpr std::size_t MIN_COPY_WORK = 4096;
    // A copy is kept once the keys run since the last reach this many times
    // the tree's size.
    static constexpr std::size_t COPY_SPACING = 4;

private:
    std::size_t now() const { return first_tree + ends.size(); }
    // Where the ops of the command that made `tree` begin and end in `ops`,
    // counted from the first op ever recorded.
    std::size_t ops_begin(std::size_t tree) const;
    std::size_t ops_end(std::size_t tree) const { return ends[tree - first_tree - 1]; }
    std::size_t work_of(std::size_t tree) const;
    void forget_oldest();
    void drop_before(std::size_t tree);

    // The front of each is cut off whenever a copy is given up.
    std::vector<Op> ops;
    std::size_t first_op = 0;        // the index of ops.front()
    std::vector<std::size_t> ends;   // ops_end() of trees first_tree + 1, ...
    std::size_t first_tree = 0;      // the tree the first command kept started from
    std::deque<Copy> copies;         // oldest first; the oldest holds a tree at or before floor
    std::size_t floor = 0;           // undo goes back no further than this tree
    std::size_t undo_work = 0;       // the work of the commands undo can take back
    std::size_t work_since_copy = 0; // since the last copy, on the way to the tree now
};

} // namespace rbshell

#endif
