#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "session/random_keys.h"
#include "session/session.h"
#include "worksheet/worksheet.h"

namespace rbshell {

namespace {

constexpr std::array<ExerciseKind, 4> ALL_KINDS{ExerciseKind::insert, ExerciseKind::remove,
                                                ExerciseKind::cases, ExerciseKind::repair};

// Candidates tried for an exercise before the best of them is taken.
constexpr std::size_t TRIES = 3000;

// What an exercise is picked to show: steps of these kinds, all of them.
struct Target {
    std::vector<Step::Kind> kinds;
    const char* focus;
};

// Insertion's cases come up together in one sheet of keys, and one at a
// time in the step exercises; removal's extra-black cases (the textbook
// tree's) one at a time; the variant's removal runs insertion's passes.
const std::vector<Target>& targets(bool inserting, bool several, TreeKind tree)
{
    using K = Step::Kind;
    static const std::vector<Target> insert_all{
        {{K::red_uncle, K::inner_child, K::outer_child},
         "a red uncle, an inner child (two rotations) and an outer child (one rotation)"}};
    static const std::vector<Target> insert_one{
        {{K::red_uncle, K::outer_child}, "a red uncle, then an outer child (one rotation)"},
        {{K::inner_child}, "an inner child: two rotations"},
        {{K::red_uncle}, "a red uncle: colours only, up two levels"},
        {{K::outer_child}, "an outer child: one rotation"}};
    static const std::vector<Target> remove_textbook{
        {{K::sibling_red}, "case 1: a red sibling"},
        {{K::sibling_children_black}, "case 2: a black sibling with black children"},
        {{K::near_child_red}, "case 3: a black sibling whose near child is red"},
        {{K::far_child_red}, "case 4: a black sibling whose far child is red"}};
    static const std::vector<Target> remove_variant{
        {{K::removed_successor, K::red_uncle}, "a successor takes the place; a red uncle"},
        {{K::outer_child}, "a pass meets an outer child"},
        {{K::inner_child}, "a pass meets an inner child"}};
    if (inserting) {
        return several ? insert_all : insert_one;
    }
    return tree == TreeKind::textbook ? remove_textbook : remove_variant;
}

// The numbers an exercise draws, from its own seed.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : stream(seed, 10) {}

    // A whole number from 0 to below `bound` (at most 100).
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(stream.next()) % bound; }
    // `count` distinct keys from 1 to 99.
    std::vector<std::int32_t> keys(std::size_t count)
    {
        std::vector<std::int32_t> drawn;
        std::set<std::int32_t> seen;
        while (drawn.size() < count) {
            const auto key = static_cast<std::int32_t>(below(99) + 1);
            if (seen.insert(key).second) {
                drawn.push_back(key);
            }
        }
        return drawn;
    }

private:
    KeyStream stream;
};

std::uint64_t seed_of(std::uint64_t seed, std::size_t exercise, std::size_t attempt)
{
    return seed * 0x100000001b3ULL + exercise * 0x9e3779b97f4a7c15ULL + attempt * 0xbf58476dULL;
}

std::string joined(const std::vector<std::int32_t>& keys)
{
    std::string text;
    for (const std::int32_t key : keys) {
        text += (text.empty() ? "" : " ") + std::to_string(key);
    }
    return text;
}

std::string operation(bool inserting, std::int32_t key)
{
    return (inserting ? "insert " : "remove ") + std::to_string(key);
}

// One candidate: the keys built, then the operation, run in a session of
// its own on both trees, with the steps of the tree asked about recorded.
struct Run {
    TreeShape before;
    std::vector<StepRecord> steps;
    TreeShape after;
};

Run run_candidate(TreeKind tree, const std::vector<std::int32_t>& built, bool operate,
                  bool inserting, std::int32_t key)
{
    Options options;
    options.quiet = true;
    options.step_tree_limit = MAX_EXERCISE_KEYS + 1;
    Session session(options);
    session.run("tree " + std::string(tree_name(tree)));
    RunOptions recorded;
    recorded.record_steps = true;
    Run run;
    if (!operate) {
        run.steps = session.run("insert " + joined(built), recorded).steps;
    } else {
        session.run("insert " + joined(built));
        run.before = session.shape(tree);
        run.steps = session.run(operation(inserting, key), recorded).steps;
    }
    run.after = session.shape(tree);
    return run;
}

// How many of the target's kinds the steps take.
std::size_t met(const Target& target, const std::vector<StepRecord>& steps)
{
    std::size_t count = 0;
    for (const Step::Kind kind : target.kinds) {
        const bool taken = std::any_of(steps.begin(), steps.end(), [kind](const StepRecord& step) {
            return step.depth > 0 && step.kind == kind;
        });
        count += taken ? 1 : 0;
    }
    return count;
}

// Draws the keys of a candidate for an exercise of `kind`: the keys built
// and, but for the insert kind, the operation asked about.
struct Candidate {
    std::vector<std::int32_t> built;
    bool inserting = true;
    std::int32_t key = 0;
};

Candidate draw_candidate(ExerciseKind kind, bool inserting, Draws& draws)
{
    Candidate candidate;
    if (kind == ExerciseKind::insert) {
        candidate.built = draws.keys(7 + draws.below(4));
        return candidate;
    }
    candidate.inserting = inserting;
    const std::size_t size = 7 + draws.below(6);
    std::vector<std::int32_t> keys = draws.keys(size + 1);
    candidate.key = candidate.inserting ? keys.back() : keys[draws.below(size)];
    keys.pop_back();
    candidate.built = std::move(keys);
    return candidate;
}

Exercise exercise_of(ExerciseKind kind, TreeKind tree, const Candidate& candidate, Run run,
                     const Target& target)
{
    Exercise exercise;
    exercise.kind = kind;
    exercise.built = candidate.built;
    exercise.inserting = candidate.inserting;
    exercise.key = candidate.key;
    exercise.focus = target.focus;
    exercise.answer = std::move(run.after);
    exercise.steps = steps_document(run.steps, alone(tree), false).figures;
    exercise.script =
        "tree " + std::string(tree_name(tree)) + "; insert " + joined(candidate.built);
    if (kind == ExerciseKind::insert) {
        return exercise;
    }
    exercise.given = true;
    exercise.shown = std::move(run.before);
    const std::string asked = operation(candidate.inserting, candidate.key);
    if (kind == ExerciseKind::remove) {
        exercise.script += "; " + asked;
    } else if (kind == ExerciseKind::cases) {
        exercise.script += "; steps on; " + asked;
    } else {
        exercise.script += "; try " + asked;
        exercise.shown = exercise.steps.front().shape;
        for (const StepRecord& step : run.steps) {
            if (step.kind == Step::Kind::extra_black && step.depth > 0) {
                exercise.shown_note = "The " + step.text + ".";
            }
        }
    }
    return exercise;
}

// The first candidate that shows all its target, or failing that the one
// that shows the most of it; the same seed, the same candidates.
Exercise pick(ExerciseKind kind, TreeKind tree, bool inserting, const Target& target,
              std::uint64_t seed, std::size_t index)
{
    Candidate best;
    std::size_t best_met = 0;
    bool found = false;
    for (std::size_t attempt = 0; attempt < TRIES; ++attempt) {
        Draws draws(seed_of(seed, index, attempt));
        const Candidate candidate = draw_candidate(kind, inserting, draws);
        const Run run = run_candidate(tree, candidate.built, kind != ExerciseKind::insert,
                                      candidate.inserting, candidate.key);
        const std::size_t count = met(target, run.steps);
        if (!found || count > best_met) {
            best = candidate;
            best_met = count;
            found = true;
        }
        if (count == target.kinds.size()) {
            break;
        }
    }
    return exercise_of(
        kind, tree, best,
        run_candidate(tree, best.built, kind != ExerciseKind::insert, best.inserting, best.key),
        target);
}

} // namespace

// The step kinds alternate between insertion and removal, cases starting
// with an insertion and repair with a removal; the targets of insertion's
// steps, and of removal's, are taken in turn across the sheet.
Worksheet make_worksheet(const WorksheetOptions& options)
{
    Worksheet sheet;
    sheet.options = options;
    const std::vector<ExerciseKind> kinds =
        options.kinds.empty() ? std::vector<ExerciseKind>(ALL_KINDS.begin(), ALL_KINDS.end())
                              : options.kinds;
    std::array<std::size_t, 4> turns{};  // exercises of each kind so far
    std::array<std::size_t, 3> rounds{}; // of the sheets of keys, insertions, removals
    for (std::size_t i = 0; i < options.count; ++i) {
        const ExerciseKind kind = kinds[i % kinds.size()];
        const std::size_t turn = turns.at(static_cast<std::size_t>(kind))++;
        const bool inserting = kind == ExerciseKind::insert ||
                               (kind == ExerciseKind::cases && turn % 2 == 0) ||
                               (kind == ExerciseKind::repair && turn % 2 == 1);
        const std::size_t which = kind == ExerciseKind::insert ? 0 : inserting ? 1 : 2;
        const std::vector<Target>& choices =
            targets(inserting, kind == ExerciseKind::insert, options.tree);
        const Target& target = choices[rounds.at(which)++ % choices.size()];
        sheet.exercises.push_back(pick(kind, options.tree, inserting, target, options.seed, i));
    }
    return sheet;
}

} // namespace rbshell
