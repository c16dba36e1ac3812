#include "history.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "session.h"

namespace rbshell {

namespace {

// A copy of the tree is taken once the keys changed since the last copy
// number CHECKPOINT_SPACING times the tree's size, and at least
// MIN_CHECKPOINT_WORK: copying then costs a quarter of a node visit per key
// changed, and undo rebuilds from a copy by running at most that many keys
// again. A small tree is rebuilt quickly from an older copy.
constexpr std::size_t CHECKPOINT_SPACING = 4;
constexpr std::size_t MIN_CHECKPOINT_WORK = 4096;

} // namespace

Op Op::seed_of(std::uint64_t seed)
{
    return {Kind::seed, static_cast<std::int32_t>(static_cast<std::uint32_t>(seed)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(seed >> 32U))};
}

std::uint64_t Op::seed() const
{
    return (std::uint64_t{static_cast<std::uint32_t>(last)} << 32U) |
           static_cast<std::uint32_t>(first);
}

// Level by level, from the left: the nodes waiting to be visited are known
// long before they are read, so the processor fetches several of them from
// memory at once, where a walk down the links waits for each in turn. A
// copy of a large tree is a visit to nodes scattered through memory.
Snapshot take_snapshot(const RB& tree, std::size_t size)
{
    Snapshot snapshot;
    snapshot.keys.reserve(size);
    snapshot.flags.reserve(size);
    std::vector<const Node*, PageAllocator<const Node*>> order;
    order.reserve(size);
    if (tree.get_root() != nullptr) {
        order.push_back(tree.get_root());
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Node* node = order[i];
        std::uint8_t flags = node->get_color() == RED ? Snapshot::RED_FLAG : 0;
        if (node->get_lchild() != nullptr) {
            flags |= Snapshot::LEFT_FLAG;
            order.push_back(node->get_lchild());
        }
        if (node->get_rchild() != nullptr) {
            flags |= Snapshot::RIGHT_FLAG;
            order.push_back(node->get_rchild());
        }
        snapshot.keys.push_back(node->get_key());
        snapshot.flags.push_back(flags);
    }
    return snapshot;
}

// In the same order: the children of the nodes made so far come next, in
// turn, the left child of each before its right.
std::unique_ptr<RB> restore(const Snapshot& snapshot)
{
    auto tree = std::make_unique<RB>();
    const std::size_t size = snapshot.keys.size();
    std::vector<Node*, PageAllocator<Node*>> made;
    made.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        auto* node = new Node(snapshot.keys[i]);
        node->set_color((snapshot.flags[i] & Snapshot::RED_FLAG) != 0 ? RED : BLACK);
        made.push_back(node);
    }
    if (size > 0) {
        tree->ins(nullptr, made[0]); // an empty tree: the node becomes the root
        made[0]->set_color((snapshot.flags[0] & Snapshot::RED_FLAG) != 0 ? RED : BLACK);
    }
    std::size_t next_child = 1;
    for (std::size_t i = 0; i < size; ++i) {
        Node* parent = made[i];
        if ((snapshot.flags[i] & Snapshot::LEFT_FLAG) != 0) {
            parent->set_lchild(made[next_child]);
            made[next_child++]->set_parent(parent);
        }
        if ((snapshot.flags[i] & Snapshot::RIGHT_FLAG) != 0) {
            parent->set_rchild(made[next_child]);
            made[next_child++]->set_parent(parent);
        }
    }
    return tree;
}

History::History() { checkpoints.push_back({0, Snapshot{}}); }

// A new block is left as its items' constructors make it: every item is
// written by push_back before it is read.
template <typename Item> void History::Queue<Item>::find_back()
{
    if (end / BLOCK - first_block == blocks.size()) {
        if (spares.empty()) {
            blocks.emplace_back(new (PageAllocator<Block>().allocate(1)) Block);
        } else {
            blocks.push_back(std::move(spares.back()));
            spares.pop_back();
        }
    }
    next = &at(end);
    limit = blocks[end / BLOCK - first_block]->data() + BLOCK;
}

template <typename Item> void History::Queue<Item>::drop_front(std::size_t count)
{
    front += count;
    const std::size_t unused = front / BLOCK - first_block;
    for (; released < unused; ++released) {
        spares.push_back(std::move(blocks[released]));
    }
    if (released > 0 && 2 * released >= blocks.size()) {
        blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(released));
        first_block += released;
        released = 0;
    }
}

std::size_t History::op_begin(std::size_t entry) const
{
    return entry == first_entry ? first_op : op_end(entry - 1);
}

std::size_t History::op_end(std::size_t entry) const
{
    const std::uint32_t past_first =
        entries[entry - first_entry].op_end - static_cast<std::uint32_t>(first_op);
    return first_op + past_first;
}

bool History::record(const std::vector<Op>& command, std::size_t work, std::size_t tree_size)
{
    for (const Op& op : command) {
        ops.push_back(op);
    }
    entries.push_back(
        {static_cast<std::uint32_t>(first_op + ops.size()), static_cast<std::uint32_t>(work)});
    undo_work += work;
    while (undo_depth() > UNDO_COMMANDS || undo_work > UNDO_KEYS) {
        forget_oldest();
    }
    return worked(work, CHECKPOINT_SPACING * tree_size);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): work first, as record() takes it.
bool History::replayed(std::size_t work, std::size_t tree_size) { return worked(work, tree_size); }

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): work first, then the spacing.
bool History::worked(std::size_t work, std::size_t spacing)
{
    work_since_checkpoint += work;
    return work_since_checkpoint >= std::max(spacing, MIN_CHECKPOINT_WORK);
}

void History::add_checkpoint(Snapshot snapshot)
{
    add_checkpoint_at(current(), std::move(snapshot));
}

void History::add_checkpoint_at(std::size_t state, Snapshot snapshot)
{
    checkpoints.push_back({state, std::move(snapshot)});
    work_since_checkpoint = 0;
    note_second_copy();
}

void History::note_second_copy()
{
    second_copy_state = checkpoints.size() > 1 ? checkpoints[1].state : SIZE_MAX;
}

// The oldest command undo could take back is given up; once a later copy
// of the tree lies at or before the new floor, everything older goes.
void History::forget_oldest()
{
    undo_work -= entries[undo_floor - first_entry].work;
    ++undo_floor;
    if (second_copy_state > undo_floor) {
        return; // the oldest copy is still needed, and with it all that follows it
    }
    while (checkpoints.size() > 1 && checkpoints[1].state <= undo_floor) {
        checkpoints.pop_front();
    }
    note_second_copy();
    const std::size_t keep_from = checkpoints.front().state;
    if (keep_from > first_entry) {
        const std::size_t new_first_op = op_begin(keep_from);
        ops.drop_front(new_first_op - first_op);
        first_op = new_first_op;
        entries.drop_front(keep_from - first_entry);
        first_entry = keep_from;
    }
}

History::Rebuild History::undo()
{
    const std::size_t target = current() - 1;
    while (checkpoints.back().state > target) {
        checkpoints.pop_back();
    }
    note_second_copy();
    const Checkpoint& start = checkpoints.back();

    Rebuild rebuild;
    rebuild.start = &start.snapshot;
    rebuild.first_state = start.state;
    for (std::size_t entry = start.state; entry < target; ++entry) {
        const std::size_t begin = op_begin(entry) - first_op;
        const std::size_t end = op_end(entry) - first_op;
        std::vector<Op>& replayed = rebuild.commands.emplace_back();
        for (std::size_t op = begin; op < end; ++op) {
            replayed.push_back(ops[op]);
        }
        rebuild.work.push_back(entries[entry - first_entry].work);
    }

    undo_work -= entries[entries.size() - 1].work;
    ops.truncate(op_begin(target) - first_op);
    entries.truncate(entries.size() - 1);
    work_since_checkpoint = 0;
    return rebuild;
}

} // namespace rbshell
