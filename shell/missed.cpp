/*
 * Stores waiting commands' changes end to end in one queue, with a second queue of counts marking
 * the boundaries.
 */
#include "missed.h"

namespace rbshell {

void Missed::push(const std::vector<Op>& command)
{
    for (const Op& op : command) {
        changes.push_back(op);
    }
    counts.push_back(static_cast<std::uint32_t>(command.size()));
}

void Missed::oldest(std::vector<Op>& command) const
{
    command.assign(changes.begin(), changes.begin() + counts.front());
}

void Missed::drop_oldest()
{
    // The count sizes the erase, so it is popped afterwards.
    changes.erase(changes.begin(), changes.begin() + counts.front());
    counts.pop_front();
}

void Missed::drop_newest()
{
    // Must not be empty(); with counts 2, 3 the last three changes go.
    changes.erase(changes.end() - counts.back(), changes.end());
    counts.pop_back();
}

} // namespace rbshell
