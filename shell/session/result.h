// What a line gives back: its errors, the text a terminal shows for it, and
// the records of what it did (steps, where the trees differ), as a session
// (session.h) fills them.

#ifndef RED_BLACK_SHELL_RESULT_H
#define RED_BLACK_SHELL_RESULT_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "exercise/reply.h"
#include "learn/awaiting.h"
#include "learn/verdict.h"
#include "show/trace.h"
#include "show/two_three_four_steps.h"

namespace rbshell {

// The work a line made the trees do, counted rather than timed. Each
// figure counts the work of the tree that did the more of it.
struct Cost {
    std::size_t keys = 0;    // keys inserted or removed
    std::size_t copied = 0;  // nodes copied, to run a command on a copy of the tree
    std::size_t written = 0; // writes written back by undo, redo or a stop
};

struct Result {
    // One message per error, each a single line without its newline. Any
    // error means the command changed nothing.
    std::vector<std::string> errors;
    // What the terminal prints on standard output for the line, with every
    // line ended by a newline: the step trace (when `steps on`), the
    // library's own text (pictures, node reports, the absent-key line), the
    // check report, help, notices. Colour codes only if Options::color. The
    // shell's own lines are fitted to the width (Options::width); the
    // records below keep their text whole, for a front end to fit its own.
    std::string output;
    // Every step of the command's insertions and removals on the trees
    // shown, in order (with `tree both`, each key's on the variant, then on
    // the textbook tree), when RunOptions::record_steps is set or `steps on`
    // is in force.
    std::vector<StepRecord> steps;
    // With `view 234` or `view both`, what each of `steps` is in 2-3-4
    // terms, one for each, in the same order; else empty.
    std::vector<FourStep> fours;
    // With `tree both`: where the two trees first differ after a key whose
    // steps differ from the textbook's, and why, as departure_line() gives
    // it; also in `output`, before the pictures. Empty when the steps agree,
    // or when they differ only because the trees already did.
    std::string difference;
    // The trees are not what they were before the line, and undo can take
    // the line back. A command whose changes all cancel out (removals of
    // absent keys whose passes rotate and rotate back) has not changed them.
    bool changed = false;
    bool quit = false; // the line was `quit`
    // The line was stopped half-way (RunOptions::stop): it left everything
    // as it was, and the output is one line saying so.
    bool stopped = false;
    // A command run in slices (RunOptions::slice_keys) goes on: it has
    // begun `keys_done` of its keys, and Session::go_on() runs the next
    // slice, of its `keys_total`. Until its last slice it has changed
    // nothing for good.
    bool going_on = false;
    std::size_t keys_done = 0;
    std::size_t keys_total = 0;
    // The line as a record of the session should keep it, so that running
    // the kept lines again gives the same trees: the line itself, or for a
    // `random` without a seed, the same command with the seed it used.
    std::string kept_line;
    Cost cost;
    // What the session takes the next line for: a command, or the answer
    // to the question shown, or a move of the try going on.
    Waiting waiting;
    // What a quiz said to the line: its verdict on the answer and the score
    // of each quiz the line ended.
    QuizReply quiz;
    // What an exercise line did: the instance started, the grade of the
    // one ended, and whether the record of attempts changed.
    ExerciseReply exercise;
    // What a try's done said, as a record, when the line was done.
    std::optional<TryVerdict> attempt;

    // Empties everything, keeping the storage.
    void clear()
    {
        errors.clear();
        output.clear();
        steps.clear();
        fours.clear();
        difference.clear();
        changed = false;
        quit = false;
        stopped = false;
        going_on = false;
        keys_done = 0;
        keys_total = 0;
        kept_line.clear();
        cost = {};
        waiting = {};
        quiz = {};
        exercise = {};
        attempt = {};
    }
};

} // namespace rbshell

#endif
