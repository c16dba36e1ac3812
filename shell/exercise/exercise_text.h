// The words of exercises, written from their records: an instance as it
// starts, the grade of one that ended, its answer, the record of progress,
// and how exercises go, with every case.

#ifndef RED_BLACK_SHELL_EXERCISE_TEXT_H
#define RED_BLACK_SHELL_EXERCISE_TEXT_H

#include <string>

#include "exercise/instance.h"
#include "exercise/progress.h"
#include "exercise/reply.h"

namespace rbshell {

// What the instance is, how to replay it ("replay: ..."), and its seed.
std::string instance_text(const Instance& instance);
// The `exercise` line that gives the instance again.
std::string exercise_line(const Instance& instance);
// The grade of the instance a line ended, with the case's run.
std::string grade_text(const ExerciseReply& reply);
// The algorithm's steps for the instance.
std::string answer_text(const Instance& instance);
// `progress`: a line for each case of each tree.
std::string progress_text(const Progress& progress);
// `help exercise`.
std::string exercise_help();

} // namespace rbshell

#endif
