// The record of a learner's exercises: for each case of each tree, the
// attempts, those right at the first try, and the run of them right now.
// A case is mastered while the last MASTERY_RUN attempts at it were all
// right at the first try, no answer shown. The session keeps the record in
// memory; a front end loads it and keeps it (the terminal program in a
// file, the page in the browser's storage), as the text record_text()
// writes and read_record() reads. What changed since it was last kept is
// remembered in order, so that a front end that finds the kept record
// changed by another (a second shell) can apply its own changes on top of
// that one, and lose neither's.

#ifndef RED_BLACK_SHELL_EXERCISE_PROGRESS_H
#define RED_BLACK_SHELL_EXERCISE_PROGRESS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exercise/cases.h"

namespace rbshell {

constexpr std::uint64_t MASTERY_RUN = 3;

struct Tally {
    std::uint64_t attempts = 0;
    std::uint64_t right = 0; // right at the first try, no answer shown
    std::uint64_t run = 0;   // of those, the last ones in a row

    bool mastered() const { return run >= MASTERY_RUN; }
};

class Progress {
public:
    Progress();

    const Tally& tally(const ExerciseCase& exercise) const;
    // One attempt at a case, right or not.
    void add(const ExerciseCase& exercise, bool right);
    // Empties the record.
    void reset();
    // A case's tally as a kept record has it: not a change made here.
    void restore(const ExerciseCase& exercise, const Tally& tally);
    std::uint64_t attempts() const;

    // Whether anything changed since kept() was last called.
    bool changed() const { return !pending.empty(); }
    // `base` with what changed here since kept(), in the order it changed.
    Progress onto(Progress base) const;
    // What changed is kept: it is no longer pending.
    void kept() { pending.clear(); }

private:
    struct Change {
        bool reset = false;
        std::size_t exercise = 0;
        bool right = false;
    };
    void apply(const Change& change);

    std::vector<Tally> tallies; // by the place of the case in exercise_cases()
    std::vector<Change> pending;
};

// The case the record says the learner most needs, of those for the tree
// and operation that a quiz (or else a try) can be set on: one not
// mastered before one mastered, then the shortest run, then the fewest
// attempts, then the table's order.
const ExerciseCase& most_needed(const Progress& progress, TreeKind tree, bool inserting, bool quiz);

// The record as text: a first line naming it and its version, then a line
// for each case tried: tree, operation, case, attempts, right, run.
//
//     red-black-shell exercise record, version 1
//     textbook remove far 4 3 2
std::string record_text(const Progress& progress);

// A record read back: what was read, or why it could not be.
struct RecordReading {
    enum class Problem { none, damaged, newer };
    Problem problem = Problem::none;
    std::string why; // one line: where and what is wrong, or which version it is
    Progress progress;
};

// A record's text, as record_text() writes it, or a damaged one, or one
// from a newer version; anything but the first leaves `progress` empty.
RecordReading read_record(std::string_view text);

// No record is longer than this; a longer text is damaged.
constexpr std::size_t MAX_RECORD_BYTES = 64U << 10U;

} // namespace rbshell

#endif
