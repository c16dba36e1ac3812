/*
 * Restarts, extends or voids the pairing of a tree copy with the ops run after it.
 */
#include "session/rollback.h"

#include <utility>

namespace rbshell {

void Rollback::keep(TreeCopy copy, double seconds)
{
    snapshot = std::move(copy);
    since.clear();
    copy_seconds = seconds;
    since_seconds = 0;
    held = true;
}

void Rollback::add(const std::vector<Op>& ops, double seconds)
{
    since.insert(since.end(), ops.begin(), ops.end());
    since_seconds += seconds;
}

void Rollback::forget()
{
    // This alone makes copy_due() true, whatever the two times hold.
    held = false;
    snapshot = {};
    since.clear();
}

} // namespace rbshell
