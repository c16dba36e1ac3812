/*
 * Turns exercise records into the text the shell prints, from the start of an instance to its
 * grade, its answer and the table of progress. The functions only read their arguments and return
 * strings, sharing a few helpers for wording and for padding columns. Case words and descriptions
 * come from the case table at each call, so the help and the progress table follow changes made
 * there.
 */
#include "exercise/exercise_text.h"

#include "show/trace.h"

namespace rbshell {

namespace {

std::string operation(const Instance& instance)
{
    return (instance.exercise->inserting ? "insert " : "remove ") + std::to_string(instance.key);
}

std::string tree_words(TreeKind tree)
{
    return tree == TreeKind::variant ? "the variant" : "the textbook tree";
}

// Text as long as its column or longer still gets one space, so columns can shift but do not run
// together. `uncle` at width 14 gets 9 spaces.
std::string padded(std::string text, std::size_t width)
{
    text.append(text.size() < width ? width - text.size() : 1, ' ');
    return text;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the number, then its column's width.
std::string right_aligned(std::uint64_t number, std::size_t width)
{
    std::string text = std::to_string(number);
    // The sizes are compared before they are subtracted because they are unsigned: for a number
    // longer than its column the difference would wrap round to a huge count. 12 at width 8 gets 6
    // spaces in front.
    return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

std::string run_words(const Tally& tally)
{
    return std::to_string(tally.run) + " in a row right at the first try" +
           (tally.mastered() ? ": mastered"
                             : " (" + std::to_string(MASTERY_RUN) + " in a row master it)");
}

std::string case_list(TreeKind tree, bool inserting)
{
    std::string text;
    for (const ExerciseCase* exercise : cases_of(tree, inserting)) {
        // The longest word in the table, repeated-pass, has 13 characters, so a width of 14 leaves
        // it one space. A word of 14 or more would push its description out of line.
        text += "  " + padded(std::string(exercise->word), 14) + std::string(exercise->what) +
                (exercise->quiz_only ? " (predict only)" : "") + "\n";
    }
    return text;
}

} // namespace

// The seed stands for both tree and key, since make_instance draws them from it for the given
// case. The line does not name the tree class, so the same one must be chosen when it is run
// again; the replay text does name it.
std::string exercise_line(const Instance& instance)
{
    return std::string("exercise ") + (instance.quiz ? "predict " : "try ") +
           (instance.exercise->inserting ? "insert " : "remove ") +
           std::string(instance.exercise->word) + " seed " + std::to_string(instance.seed);
}

std::string instance_text(const Instance& instance)
{
    // The case is followed without a null test, so the instance must have its `exercise` set, as
    // make_instance leaves it.
    const ExerciseCase& exercise = *instance.exercise;
    return std::string("exercise: ") + (instance.quiz ? "predict each step of " : "repair ") +
           operation(instance) + " on " + tree_words(exercise.tree) + "; case " +
           std::string(exercise.word) + ": " + std::string(exercise.what) +
           "\nreplay: " + replay_text(instance) + "\nseed " + std::to_string(instance.seed) + ": " +
           exercise_line(instance) + " gives this instance again\n";
}

std::string grade_text(const ExerciseReply& reply)
{
    // Read before the grade is looked at, so `graded` must point to a case whatever the grade,
    // `none` included.
    const std::string word(reply.graded->word);
    switch (reply.grade) {
    case Grade::right:
        return "exercise right at the first try: " + word + ", " + run_words(reply.tally) + "\n";
    case Grade::missed:
        return "exercise missed: " + word + ", " + run_words(reply.tally) +
               "; next gives a new instance of it\n";
    case Grade::forfeited:
        return "exercise answered: the answer was shown, so " + word +
               " counts an attempt, not right; next gives a new instance of it\n";
    // Nothing to tell: the empty string below is returned. The switch has no default, so a
    // compiler can warn when a grade is added and not handled here.
    case Grade::none:
        break;
    }
    return {};
}

std::string answer_text(const Instance& instance)
{
    std::string text = "the steps of " + operation(instance) + " on " +
                       tree_words(instance.exercise->tree) + ":\n";
    for (const StepRecord& step : instance.steps) {
        // Records at depth 0 are left out, as the line above already names the operation and the
        // tree.
        if (step.depth > 0) {
            text += trace_line(step);
        }
    }
    return text;
}

std::string progress_text(const Progress& progress)
{
    std::string text = "progress: attempts, right at the first try with no answer shown, and "
                       "the run of those now;\n" +
                       std::to_string(MASTERY_RUN) + " in a row master a case\n" +
                       padded("tree, operation and case", 32) + "attempts  right  run\n";
    for (const ExerciseCase& exercise : exercise_cases()) {
        const Tally& tally = progress.tally(exercise);
        // The widths 10, 8 and 14 add up to the 32 of the heading, and 8, 7 and 5 match
        // "attempts", "  right" and "  run", so a change to one side needs the same change to the
        // other. A case never tried still gets its line, with zeros.
        text += padded(std::string(tree_name(exercise.tree)), 10) +
                padded(exercise.inserting ? "insert" : "remove", 8) +
                padded(std::string(exercise.word), 14) + right_aligned(tally.attempts, 8) +
                right_aligned(tally.right, 7) + right_aligned(tally.run, 5) +
                (tally.mastered() ? "  mastered" : "") + "\n";
    }
    return text;
}

std::string exercise_help()
{
    return "exercise predict|try insert|remove [CASE] [seed S], on the tree chosen (one\n"
           "tree): a small random tree and a key whose insertion or removal meets CASE,\n"
           "then the quiz (predict) or the try, as predict on and try run them. Without\n"
           "CASE, the case the record says you most need; without a seed, a fresh one.\n"
           "The same seed gives the same instance; replay: tells the lines that make it.\n"
           "next: a new instance of the same case. answer: the algorithm's steps; the\n"
           "instance then counts an attempt, not right. progress: for each case its\n"
           "attempts, those right at the first try, and the run of them now; " +
           std::to_string(MASTERY_RUN) +
           " in a\n"
           "row master it. progress reset empties the record, once you say y.\n"
           "The variant's cases, insert:\n" +
           case_list(TreeKind::variant, true) + "remove:\n" + case_list(TreeKind::variant, false) +
           "The textbook tree's cases, insert:\n" + case_list(TreeKind::textbook, true) +
           "remove:\n" + case_list(TreeKind::textbook, false);
}

} // namespace rbshell
