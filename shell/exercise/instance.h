// One instance of an exercise: a small random tree and a key, chosen so that
// inserting or removing the key meets the case asked for. The tree's keys
// and the key are drawn from a seed with the generator `random` uses, so the
// same seed gives the same instance everywhere. Each candidate key is run
// through a session's own trees, and the case is read off the steps the
// tree took: the exercise never works the steps out on its own.
//
//     const ExerciseCase* uncle = case_named(TreeKind::textbook, true, "uncle");
//     std::optional<Instance> made = make_instance(true, *uncle, 42);
//     // made->keys: the tree, inserted in this order; made->key: the key to
//     // insert; made->steps: the textbook tree's steps for it, in words;
//     // replay_lines(*made): the shell lines that build and run it

#ifndef RED_BLACK_SHELL_EXERCISE_INSTANCE_H
#define RED_BLACK_SHELL_EXERCISE_INSTANCE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/step_record.h"
#include "exercise/cases.h"

namespace rbshell {

struct Instance {
    bool quiz = true; // predict (else try)
    const ExerciseCase* exercise = nullptr;
    std::uint64_t seed = 0;
    std::vector<std::int32_t> keys;    // inserted, in this order,
    std::vector<std::int32_t> removed; // then these removed, to make the tree
    std::int32_t key = 0;              // inserted or removed
    // The tree's steps for the key, as the trace tells them, headed with
    // the key's heading.
    std::vector<StepRecord> steps;
};

// Instances have from MIN_KEYS to MAX_KEYS keys, each from 1 to KEY_SPAN - 1,
// after up to MAX_REMOVED more were inserted and removed again: some cases
// (the textbook's extra black reaching the root) need a tree that
// insertions alone do not make.
constexpr std::size_t MIN_KEYS = 5;
constexpr std::size_t MAX_KEYS = 15;
constexpr std::size_t MAX_REMOVED = 3;
constexpr std::int32_t KEY_SPAN = 100;
// Trees drawn for one instance before the generator gives up: every case
// is met within far fewer for every seed tested.
constexpr std::size_t MAX_TREES = 2000;

// The instance of `exercise` for `seed`; none if MAX_TREES trees hold no key
// that meets it.
std::optional<Instance> make_instance(bool quiz, const ExerciseCase& exercise, std::uint64_t seed);

// The shell lines that build the instance's tree from any state: the tree
// chosen, clear, the keys inserted, and those removed.
std::vector<std::string> building_lines(const Instance& instance);
// Those lines, and the ones that start its quiz or try: predict on and the
// operation, or try and the operation.
std::vector<std::string> replay_lines(const Instance& instance);
// The same lines in one, separated by "; ".
std::string replay_text(const Instance& instance);

// The seed `next` draws its instance from, after one from `seed`.
std::uint64_t seed_after(std::uint64_t seed);

} // namespace rbshell

#endif
