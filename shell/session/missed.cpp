/*
 * Queues commands in two parallel vectors, where dropping the oldest only advances two indices and
 * the erasing is left to cut_run().
 */
#include "session/missed.h"

namespace rbshell {

namespace {

template <typename T> void cut_front(std::vector<T>& items, std::size_t& first)
{
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(first));
    first = 0;
}

} // namespace

void Missed::push(const std::vector<Op>& command)
{
    if (first_count > 0) {
        cut_run();
    }
    for (const Op& op : command) {
        changes.push_back(op);
    }
    counts.push_back(static_cast<std::uint32_t>(command.size()));
}

void Missed::oldest(std::vector<Op>& command) const
{
    // With counts {2, 3} and the first command dropped, first_change is 2, so changes 2 to 4 are
    // copied.
    const auto begin = changes.begin() + static_cast<std::ptrdiff_t>(first_change);
    command.assign(begin, begin + counts[first_count]);
}

void Missed::drop_oldest()
{
    first_change += counts[first_count];
    ++first_count;
    if (empty()) {
        cut_run();
    }
}

void Missed::drop_newest()
{
    // Needs a command waiting; if it was the last, the spent front stays until the next push.
    changes.resize(changes.size() - counts.back());
    counts.pop_back();
}

void Missed::cut_run()
{
    cut_front(changes, first_change);
    cut_front(counts, first_count);
}

} // namespace rbshell
