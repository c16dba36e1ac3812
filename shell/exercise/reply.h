// What an exercise line did, as a record for a front end (Result::exercise):
// the instance it started, the grade of the instance it ended, and whether
// the record of attempts changed, so that a front end keeps it.

#ifndef RED_BLACK_SHELL_EXERCISE_REPLY_H
#define RED_BLACK_SHELL_EXERCISE_REPLY_H

#include <optional>

#include "exercise/cases.h"
#include "exercise/instance.h"
#include "exercise/progress.h"

namespace rbshell {

enum class Grade {
    none,      // no instance ended with the line
    right,     // right at the first try, no answer shown
    missed,    // an answer wrong, a try not right, or the quiz or try broken off
    forfeited, // the answer was shown
};

struct ExerciseReply {
    std::optional<Instance> started; // the instance the line started
    Grade grade = Grade::none;
    const ExerciseCase* graded = nullptr; // the case of the instance ended
    Tally tally;                          // its tally, the grade counted
    bool recorded = false;                // the record changed: an attempt, or emptied
};

} // namespace rbshell

#endif
