/*
 * Keeps a tally for each exercise case, chooses the case to practise next, and turns the tallies
 * into a versioned text record and back. The tallies stand in the order of the case table, and add
 * and reset both change them and log the change, so that onto can replay the log over another set
 * of tallies. restore sets a tally without logging it, which is how a record is loaded. Reading is
 * all or nothing: one bad line rejects the whole record.
 */
#include "exercise/progress.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "commands/words.h"

namespace rbshell {

namespace {

constexpr std::string_view HEADING = "red-black-shell exercise record, version ";
constexpr std::uint64_t VERSION = 1;
// Counts past this are taken for damage: no learner makes that many.
constexpr std::uint64_t MOST_ATTEMPTS = 1'000'000'000'000ULL;

std::string_view operation_word(bool inserting) { return inserting ? "insert" : "remove"; }

// One line of the record, after its heading: the case and its tally.
bool read_line(std::string_view line, Progress& progress, std::string& why)
{
    Words words(line);
    const std::string_view tree = words.next();
    const std::string_view operation = words.next();
    const std::string_view word = words.next();
    const ExerciseCase* found = nullptr;
    for (const ExerciseCase& exercise : exercise_cases()) {
        if (tree_name(exercise.tree) == tree && operation_word(exercise.inserting) == operation &&
            exercise.word == word) {
            found = &exercise;
        }
    }
    if (found == nullptr) {
        why = "no case is named " + quoted(line.substr(0, 40));
        return false;
    }
    Tally tally;
    // Reads the counts in the order record_text writes them: attempts, right, run.
    for (std::uint64_t* count : {&tally.attempts, &tally.right, &tally.run}) {
        if (read_number(words.next(), *count) != Number::ok || *count > MOST_ATTEMPTS) {
            why = "expected three counts after " + std::string(word);
            return false;
        }
    }
    // Each right answer also adds an attempt, and the run grows only with right answers, so run <=
    // right <= attempts always holds for a real tally: 5 3 2 passes, 5 2 3 does not. A further
    // word on the line is refused too.
    if (!words.next().empty() || tally.right > tally.attempts || tally.run > tally.right) {
        why = "the counts of " + std::string(word) + " do not add up";
        return false;
    }
    // A case read earlier is recognised by its attempts being above zero. That works only because
    // a line with zero attempts is refused here as well.
    if (progress.tally(*found).attempts != 0 || tally.attempts == 0) {
        why = std::string(word) + " is there twice, or with no attempt";
        return false;
    }
    progress.restore(*found, tally);
    return true;
}

} // namespace

Progress::Progress() : tallies(exercise_cases().size()) {}

const Tally& Progress::tally(const ExerciseCase& exercise) const
{
    return tallies.at(index_of(exercise));
}

void Progress::add(const ExerciseCase& exercise, bool right)
{
    const Change change{false, index_of(exercise), right};
    apply(change);
    pending.push_back(change);
}

void Progress::restore(const ExerciseCase& exercise, const Tally& tally)
{
    tallies.at(index_of(exercise)) = tally;
}

void Progress::reset()
{
    // Logged among the attempts in order, so a replay clears the base as well and only what was
    // added after the reset counts. The index 0 is a filler that apply does not read for a reset.
    const Change change{true, 0, false};
    apply(change);
    pending.push_back(change);
}

std::uint64_t Progress::attempts() const
{
    std::uint64_t all = 0;
    for (const Tally& tally : tallies) {
        all += tally.attempts;
    }
    return all;
}

Progress Progress::onto(Progress base) const
{
    // Replays changes, not totals: a base with 4 attempts and a run of 2, given two logged right
    // answers, ends with 6 attempts and a run of 4. The base is a copy, and this object keeps its
    // own log.
    for (const Change& change : pending) {
        base.apply(change);
    }
    base.pending.clear();
    return base;
}

void Progress::apply(const Change& change)
{
    if (change.reset) {
        std::fill(tallies.begin(), tallies.end(), Tally{});
        return;
    }
    Tally& tally = tallies.at(change.exercise);
    ++tally.attempts;
    tally.right += change.right ? 1 : 0;
    // A miss ends the run but leaves the right answers counted: right, right, wrong, right gives 4
    // attempts, 3 right and a run of 1.
    tally.run = change.right ? tally.run + 1 : 0;
}

const ExerciseCase& most_needed(const Progress& progress, TreeKind tree, bool inserting, bool quiz)
{
    const auto rank = [&progress](const ExerciseCase* exercise) {
        const Tally& tally = progress.tally(*exercise);
        // Tuples compare from the left and false sorts before true: cases not mastered come first,
        // then the shortest run, then the fewest attempts. Of two cases not mastered, a run of 1
        // in 9 attempts goes before a run of 2 in 2.
        return std::make_tuple(tally.mastered(), tally.run, tally.attempts);
    };
    // Every tree and operation has cases that a try can be set on.
    const std::vector<const ExerciseCase*> cases = cases_of(tree, inserting);
    // Taken without the quiz_only test, so the first row of each tree and operation must be one a
    // try can use, as uncle, leaf and successor are. On a tie the earlier row stays.
    const ExerciseCase* best = cases.front();
    for (const ExerciseCase* exercise : cases) {
        if ((quiz || !exercise->quiz_only) && rank(exercise) < rank(best)) {
            best = exercise;
        }
    }
    return *best;
}

std::string record_text(const Progress& progress)
{
    std::string text = std::string(HEADING) + std::to_string(VERSION) + "\n";
    for (const ExerciseCase& exercise : exercise_cases()) {
        const Tally& tally = progress.tally(exercise);
        // read_line refuses a line with no attempts, so writing untried cases would make the
        // record unreadable.
        if (tally.attempts == 0) {
            continue;
        }
        text += std::string(tree_name(exercise.tree)) + " " +
                std::string(operation_word(exercise.inserting)) + " " + std::string(exercise.word) +
                " " + std::to_string(tally.attempts) + " " + std::to_string(tally.right) + " " +
                std::to_string(tally.run) + "\n";
    }
    return text;
}

RecordReading read_record(std::string_view text)
{
    RecordReading reading;
    const auto damaged = [&reading](std::string why) {
        reading.problem = RecordReading::Problem::damaged;
        reading.why = std::move(why);
        // Drops what earlier lines had already restored, so a damaged record gives empty tallies,
        // not half of them.
        reading.progress = Progress();
        return reading;
    };
    if (text.size() > MAX_RECORD_BYTES) {
        return damaged("it is larger than any record, " + std::to_string(MAX_RECORD_BYTES) +
                       " bytes");
    }
    const std::size_t end = text.find('\n');
    const std::string_view heading = text.substr(0, end);
    std::uint64_t version = 0;
    // The order of the tests matters: once the prefix matches, the line is at least as long as
    // HEADING, so the second substr cannot start past its end and throw.
    if (heading.substr(0, HEADING.size()) != HEADING ||
        read_number(heading.substr(HEADING.size()), version) != Number::ok || version == 0) {
        return damaged("line 1 is not \"" + std::string(HEADING) + std::to_string(VERSION) + "\"");
    }
    if (version > VERSION) {
        reading.problem = RecordReading::Problem::newer;
        reading.why = "it is of version " + std::to_string(version) + ", and this shell reads " +
                      std::to_string(VERSION);
        return reading;
    }
    // A count cut from 12 to 1 could still look valid, so the closing newline is required as proof
    // of a whole line. The loop below relies on it too: find always meets a newline, so stop + 1
    // stays within the text.
    if (end == std::string_view::npos || text.back() != '\n') {
        return damaged("its last line is cut short");
    }
    std::size_t number = 1;
    for (std::string_view rest = text.substr(end + 1); !rest.empty();) {
        const std::size_t stop = rest.find('\n');
        ++number;
        std::string why;
        if (!read_line(rest.substr(0, stop), reading.progress, why)) {
            return damaged("line " + std::to_string(number) + ": " + why);
        }
        rest.remove_prefix(stop + 1);
    }
    return reading;
}

} // namespace rbshell
