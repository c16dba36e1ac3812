#include "session/history.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "commands/command.h"
#include "core/shell_limits.h"

namespace rbshell {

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

std::size_t Op::work() const
{
    switch (kind) {
    case Kind::insert:
    case Kind::remove:
        return KeyRange{first, last}.size();
    case Kind::seed:
        return 0;
    case Kind::random:
    case Kind::clear:
        return static_cast<std::size_t>(first);
    }
    return 0;
}

History::History() { copies.push_back({0, TreeCopy{}}); }

void History::record(const std::vector<Op>& command_ops)
{
    std::size_t work = 0;
    for (const Op& op : command_ops) {
        ops.push_back(op);
        work += op.work();
    }
    ends.push_back(first_op + ops.size());
    undo_work += work;
    work_since_copy += work;
    while (undo_depth() > UNDO_COMMANDS || undo_work > UNDO_KEYS) {
        forget_oldest();
    }
}

bool History::copy_due(std::size_t tree_size) const
{
    return work_since_copy >= std::max(COPY_SPACING * tree_size, MIN_COPY_WORK);
}

void History::keep_copy(TreeCopy snapshot)
{
    copies.push_back({now(), std::move(snapshot)});
    work_since_copy = 0;
}

// The oldest command undo could take back is given up. Once a later copy
// lies at or before the new floor, the older copy and the commands before
// the later one are needed no more.
void History::forget_oldest()
{
    ++floor;
    undo_work -= work_of(floor);
    if (copies.size() < 2 || copies[1].tree > floor) {
        return;
    }
    while (copies.size() > 1 && copies[1].tree <= floor) {
        copies.pop_front();
    }
    drop_before(copies.front().tree);
}

void History::drop_before(std::size_t tree)
{
    const std::size_t kept_op = ops_begin(tree + 1);
    ops.erase(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(kept_op - first_op));
    first_op = kept_op;
    ends.erase(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(tree - first_tree));
    first_tree = tree;
}

std::size_t History::ops_begin(std::size_t tree) const
{
    return tree == first_tree + 1 ? first_op : ops_end(tree - 1);
}

// The newest copy at or before the tree to rebuild.
History::Rebuild History::plan_undo() const
{
    const std::size_t target = now() - 1;
    auto copy = copies.rbegin();
    while (copy->tree > target) {
        ++copy;
    }
    Rebuild rebuild;
    rebuild.start = &copy->snapshot;
    rebuild.from = copy->tree;
    rebuild.to = target;
    return rebuild;
}

// No copy lies after the plan's start and at or before its target, so the
// copies kept on the way go after those left.
void History::finish_undo(Rebuild rebuild)
{
    const std::size_t target = now() - 1;
    while (copies.back().tree > target) {
        copies.pop_back();
    }
    undo_work -= work_of(now());
    ops.resize(ops_begin(now()) - first_op);
    ends.pop_back();
    for (Copy& copy : rebuild.kept) {
        copies.push_back(std::move(copy));
    }
    work_since_copy = rebuild.work;
}

void History::ops_of(std::size_t tree, std::vector<Op>& out) const
{
    const std::size_t begin = ops_begin(tree) - first_op;
    const std::size_t end = ops_end(tree) - first_op;
    out.assign(ops.begin() + static_cast<std::ptrdiff_t>(begin),
               ops.begin() + static_cast<std::ptrdiff_t>(end));
}

std::size_t History::work_of(std::size_t tree) const
{
    std::size_t work = 0;
    for (std::size_t op = ops_begin(tree); op < ops_end(tree); ++op) {
        work += ops[op - first_op].work();
    }
    return work;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the tree, then its size.
bool History::replay_copy_due(Rebuild& rebuild, std::size_t tree, std::size_t tree_size) const
{
    rebuild.work += work_of(tree);
    return rebuild.work >= std::max(tree_size, MIN_COPY_WORK);
}

void History::keep_copy_at(Rebuild& rebuild, std::size_t tree, TreeCopy snapshot)
{
    rebuild.kept.push_back({tree, std::move(snapshot)});
    rebuild.work = 0;
}

} // namespace rbshell
