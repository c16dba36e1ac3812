#include "export/kept_steps.h"

#include <memory>
#include <ostream>
#include <utility>

#include "Red-Black.h"
#include "Textbook.h"
#include "core/shell_limits.h"
#include "session/random_keys.h"

namespace rbshell {

namespace {

// One tree as it was before the change, taking the change's keys again,
// each step recorded with the tree as it then stands.
template <typename Tree> class Replay {
public:
    Replay(const TreeCopy& before, TreeKind which) : tree(tree_of<Tree>(before)), which(which) {}

    // The key's steps go on the end of `steps`, while they number at most
    // EXPORT_STEPS; false once one more came.
    bool take(const TracedKey& key, std::vector<StepRecord>& steps)
    {
        bool over = false;
        tree->set_observer([&](const Step& step) {
            if (steps.size() == EXPORT_STEPS) {
                over = true;
            } else {
                steps.push_back(record_step(step, which, tree->get_root(), key, true));
            }
        });
        if (key.inserting) {
            tree->ins(tree->get_root(), new Node(key.key));
        } else {
            tree->del(tree->get_root(), key.key, discard);
        }
        tree->set_observer({});
        return !over;
    }

    TreeShape shape() const { return shape_of(tree->get_root()); }

private:
    std::unique_ptr<Tree> tree;
    TreeKind which;
    std::ostream discard{nullptr}; // the line for an absent key
};

// Calls `take` with each key of the change in order, numbered from 0,
// until it returns false; whether every key was taken.
template <typename Take> bool each_key(const ChangeKeys& keys, Take&& take)
{
    std::size_t index = 0;
    if (keys.random) {
        KeyStream stream(keys.seed, static_cast<std::uint32_t>(keys.count));
        for (; index < keys.count; ++index) {
            if (!take(TracedKey{true, stream.next(), index})) {
                return false;
            }
        }
        return true;
    }
    for (const KeyRange& range : keys.ranges) {
        const int step = range.first <= range.last ? 1 : -1;
        for (std::int64_t key = range.first;; key += step) {
            if (!take(TracedKey{keys.inserting, static_cast<std::int32_t>(key), index++})) {
                return false;
            }
            if (key == range.last) {
                break;
            }
        }
    }
    return true;
}

} // namespace

bool KeptSteps::begin(const Command& command, std::size_t largest, const TreeRoots& roots,
                      std::size_t size)
{
    kept_now = largest <= EXPORT_TREE_KEYS;
    if (kept_now) {
        running.before = {copy_of(roots.variant, size), copy_of(roots.textbook, size)};
        running.keys.inserting = command.verb != Verb::remove;
        running.keys.ranges = command.keys;
        running.keys.random = command.verb == Verb::random;
        running.keys.count = command.key_count;
    }
    return kept_now;
}

// A change on large trees keeps not even its line: copying one a line cost
// bench/shell_bench's script of 10^5 lines 2 % more instructions.
void KeptSteps::keep(std::string_view line)
{
    made = false;
    last_steps.clear();
    if (kept_now) {
        last_line.assign(line);
        std::swap(last, running);
        status = StepsKept::kept;
    } else {
        last_line.clear();
        status = StepsKept::too_large;
    }
    kept_now = false;
}

void KeptSteps::changed_without_steps(std::string_view line)
{
    kept_now = false;
    last_line.assign(line);
    last_steps.clear();
    made = true;
    status = StepsKept::no_steps;
}

const std::vector<StepRecord>& KeptSteps::steps()
{
    if (!made && status == StepsKept::kept) {
        make_steps();
    }
    made = true;
    return last_steps;
}

// Each key on the variant, then on the textbook tree, as the session ran
// them.
void KeptSteps::make_steps()
{
    Replay<RB> variant(last.before[0], TreeKind::variant);
    Replay<Textbook> textbook(last.before[1], TreeKind::textbook);
    last_before = {variant.shape(), textbook.shape()};
    const bool all = each_key(last.keys, [&](const TracedKey& key) {
        return variant.take(key, last_steps) && textbook.take(key, last_steps);
    });
    if (!all) {
        last_steps.clear();
        status = StepsKept::too_many;
    }
}

} // namespace rbshell
