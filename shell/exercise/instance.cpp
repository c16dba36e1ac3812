/*
 * Finds an instance by trial: it draws small random trees from a seeded stream, runs every
 * candidate key on each in a private session, and stops at the first tree where some key's steps
 * meet the case. All randomness comes from one Draws object, so the number and order of its draws
 * are part of what a seed means, and one draw more or less changes the instances old seeds give.
 * The trial session is built with the same shell lines that the replay prints, which keeps the
 * tested tree and the replayed one alike.
 */
#include "exercise/instance.h"

#include <algorithm>

#include "session/random_keys.h"
#include "session/session.h"

namespace rbshell {

namespace {

// Draws from 0 to KEY_SPAN - 1, from the generator `random` uses.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : stream(seed, 0) {}

    // The bound must not be zero. A bound above KEY_SPAN would leave the higher results out of
    // reach, since one draw gives at most KEY_SPAN - 1.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(stream.next()) % bound; }

    // The keys inserted, all different; the last `removed` of them, in
    // an order of their own, are removed after.
    void tree(std::vector<std::int32_t>& keys, std::vector<std::int32_t>& removed)
    {
        const std::size_t kept = MIN_KEYS + below(MAX_KEYS - MIN_KEYS + 1);
        const std::size_t more = below(MAX_REMOVED + 1);
        keys.clear();
        // Zeros and repeats are drawn again, each using up a value of the stream. At most 15 + 3 =
        // 18 different keys are wanted out of 99, so there are always enough to choose from.
        while (keys.size() < kept + more) {
            const std::int32_t key = stream.next();
            if (key != 0 && std::find(keys.begin(), keys.end(), key) == keys.end()) {
                keys.push_back(key);
            }
        }
        removed.assign(keys.end() - static_cast<std::ptrdiff_t>(more), keys.end());
        // A Fisher-Yates shuffle from the back: with three keys, the last swaps with one of three,
        // then the second with one of two. Fewer than two keys draw nothing.
        for (std::size_t i = removed.size(); i > 1; --i) {
            std::swap(removed[i - 1], removed[below(i)]);
        }
    }

private:
    KeyStream stream;
};

std::string operation_line(bool inserting, std::int32_t key)
{
    return (inserting ? "insert " : "remove ") + std::to_string(key);
}

std::string keys_line(const char* verb, const std::vector<std::int32_t>& keys)
{
    std::string line = verb;
    for (const std::int32_t key : keys) {
        line += " " + std::to_string(key);
    }
    return line;
}

bool holds(const std::vector<std::int32_t>& keys, std::int32_t key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The keys to try: for an insertion, those the tree does not hold; for a
// removal, those it does, or for a case of an absent key those it does not.
std::vector<std::int32_t> candidates(const ExerciseCase& exercise, const Instance& instance)
{
    const bool absent = exercise.inserting || exercise.quiz_only;
    std::vector<std::int32_t> found;
    // The rising order matters: make_instance picks by position among the keys that meet the case,
    // so another order would give another key for the same seed.
    for (std::int32_t key = 1; key < KEY_SPAN; ++key) {
        const bool held = holds(instance.keys, key) && !holds(instance.removed, key);
        if (held != absent) {
            found.push_back(key);
        }
    }
    return found;
}

// A session that holds the instance's tree and shows the case's tree,
// its steps kept.
class Trial {
public:
    explicit Trial(const Instance& instance) : session(quiet())
    {
        for (const std::string& line : building_lines(instance)) {
            session.run(line);
        }
    }

    // The steps of the operation on the tree, which is then put back.
    std::vector<StepRecord> steps_of(bool inserting, std::int32_t key)
    {
        RunOptions how;
        how.record_steps = true;
        Result result = session.run(operation_line(inserting, key), how);
        // An undo after an operation that changed nothing could take back part of the building
        // instead, and the keys tried later would then meet a different tree.
        if (result.changed) {
            session.run("undo");
        }
        // A member of a local is not moved on return by itself, so without the explicit move the
        // whole list would be copied.
        return std::move(result.steps);
    }

private:
    static Options quiet()
    {
        Options options;
        options.quiet = true;
        return options;
    }

    Session session;
};

} // namespace

std::optional<Instance> make_instance(bool quiz, const ExerciseCase& exercise, std::uint64_t seed)
{
    // Made once, outside the loop, so each try goes on along the stream. Starting again from the
    // seed would draw the same tree every time.
    Draws draws(seed);
    Instance instance;
    instance.quiz = quiz;
    instance.exercise = &exercise;
    instance.seed = seed;
    for (std::size_t tries = 0; tries < MAX_TREES; ++tries) {
        draws.tree(instance.keys, instance.removed);
        Trial trial(instance);
        std::vector<std::int32_t> meeting;
        for (const std::int32_t key : candidates(exercise, instance)) {
            if (exercise.met(trial.steps_of(exercise.inserting, key))) {
                meeting.push_back(key);
            }
        }
        if (!meeting.empty()) {
            instance.key = meeting[draws.below(meeting.size())];
            // Only the keys that met the case were kept, not their steps, so the chosen key is run
            // once more. The trial still holds the tree as built, because steps_of puts it back
            // after each run.
            instance.steps = trial.steps_of(exercise.inserting, instance.key);
            return instance;
        }
    }
    return std::nullopt;
}

std::vector<std::string> building_lines(const Instance& instance)
{
    std::vector<std::string> lines{"tree " + std::string(tree_name(instance.exercise->tree)),
                                   "clear", keys_line("insert", instance.keys)};
    // With no keys to remove, keys_line would give a bare `remove`, so the line is left out.
    if (!instance.removed.empty()) {
        lines.push_back(keys_line("remove", instance.removed));
    }
    return lines;
}

std::vector<std::string> replay_lines(const Instance& instance)
{
    std::vector<std::string> lines = building_lines(instance);
    const std::string operation = operation_line(instance.exercise->inserting, instance.key);
    if (instance.quiz) {
        lines.emplace_back("predict on");
        lines.push_back(operation);
    } else {
        lines.push_back("try " + operation);
    }
    return lines;
}

std::string replay_text(const Instance& instance)
{
    std::string text;
    for (const std::string& line : replay_lines(instance)) {
        text += (text.empty() ? "" : "; ") + line;
    }
    return text;
}

std::uint64_t seed_after(std::uint64_t seed)
{
    KeyStream stream(seed, 0);
    std::uint64_t next = 0;
    for (int part = 0; part < 3; ++part) {
        // Joins three draws as digits in base KEY_SPAN: 7, 0 and 42 give 70042, so the new seed
        // lies between 0 and 999999. It depends on the old seed alone, which makes a chain of
        // instances repeatable.
        next =
            next * static_cast<std::uint64_t>(KEY_SPAN) + static_cast<std::uint64_t>(stream.next());
    }
    return next;
}

} // namespace rbshell
