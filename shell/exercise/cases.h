// The cases an exercise can be set on: for each tree and operation, the
// ways its steps can go that a learner should meet, each named by one word.
// The textbook tree's are named by the quiz's own menu words; the
// variant's by what its trace tells. Whether an operation meets a case is
// read off the steps the tree itself took (Result::steps), never worked
// out apart from the tree.

#ifndef RED_BLACK_SHELL_EXERCISE_CASES_H
#define RED_BLACK_SHELL_EXERCISE_CASES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/step_record.h"
#include "core/which_tree.h"

namespace rbshell {

struct ExerciseCase {
    TreeKind tree;
    bool inserting;
    std::string_view word; // as `exercise` and `progress` name it
    std::string_view what; // what the operation meets, as help and the instance tell it
    // Whether the steps of one operation, as the tree took them, meet it.
    bool (*met)(const std::vector<StepRecord>& steps);
    // A try cannot be set on it: a removal of a key no node holds leaves
    // nothing to repair.
    bool quiz_only;
};

// Every case, the variant's first, each tree's insertion before its removal.
const std::vector<ExerciseCase>& exercise_cases();

// The cases of one tree and operation, in the table's order.
std::vector<const ExerciseCase*> cases_of(TreeKind tree, bool inserting);

// The case named `word` for the tree and operation, or null.
const ExerciseCase* case_named(TreeKind tree, bool inserting, std::string_view word);

// The place of a case in exercise_cases().
std::size_t index_of(const ExerciseCase& exercise);

// The cases' words as a list to read: "uncle, inner or outer".
std::string words_of(const std::vector<const ExerciseCase*>& cases);

} // namespace rbshell

#endif
