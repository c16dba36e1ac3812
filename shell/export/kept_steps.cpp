#include "export/kept_steps.h"

#include <utility>

#include "core/shell_limits.h"

namespace rbshell {

bool KeptSteps::begin(std::size_t largest)
{
    gathered.clear();
    gathering_now = largest <= EXPORT_TREE_KEYS;
    running = gathering_now ? StepsKept::kept : StepsKept::too_large;
    return gathering_now;
}

void KeptSteps::add(StepRecord step)
{
    if (!gathering_now) {
        return;
    }
    if (gathered.size() == EXPORT_STEPS) {
        gathered.clear();
        gathering_now = false;
        running = StepsKept::too_many;
        return;
    }
    gathered.push_back(std::move(step));
}

void KeptSteps::keep(const std::string& line)
{
    last.swap(gathered);
    gathered.clear();
    status = running;
    last_line = line;
    gathering_now = false;
}

void KeptSteps::drop()
{
    gathered.clear();
    gathering_now = false;
}

void KeptSteps::changed_without_steps(const std::string& line)
{
    drop();
    last.clear();
    status = StepsKept::no_steps;
    last_line = line;
}

} // namespace rbshell
