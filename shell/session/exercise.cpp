#include "session/runner.h"

#include <utility>

#include "commands/table.h"
#include "commands/words.h"
#include "exercise/exercise_text.h"
#include "exercise/try_verdict.h"
#include "session/random_keys.h"

namespace rbshell {

namespace {

std::string mode_words(bool quiz, bool inserting)
{
    return std::string(quiz ? "predict " : "try ") + (inserting ? "insert" : "remove");
}

bool quiz_right(const QuizReply& reply)
{
    for (const QuizReply::TreeScore& tree : reply.scores) {
        const Score& score = tree.score;
        if (score.answered == 0 || score.right != score.answered || score.unanswered != 0) {
            return false;
        }
    }
    return !reply.scores.empty();
}

} // namespace

// exercise predict|try insert|remove [CASE] [seed S]: on the tree chosen,
// the case named, or the one the record says is most needed.
void Runner::exercise(const Command& order)
{
    if (shown == Shown::both) {
        fail("exercise works on one tree: choose it first with tree variant or tree textbook");
        return;
    }
    const TreeKind tree = chosen();
    const bool quiz = order.quiz;
    const bool inserting = order.inserting;
    const ExerciseCase* exercise = order.case_word.empty()
                                       ? &most_needed(record, tree, inserting, quiz)
                                       : case_named(tree, inserting, order.case_word);
    if (exercise == nullptr) {
        fail("exercise " + mode_words(quiz, inserting) + " on the " + std::string(tree_name(tree)) +
             " takes the case " + words_of(cases_of(tree, inserting)) + ", found " +
             quoted(order.case_word));
        return;
    }
    if (!quiz && exercise->quiz_only) {
        fail(std::string(exercise->word) +
             " cannot be tried: a key no node holds leaves nothing to repair; exercise predict "
             "remove " +
             std::string(exercise->word) + " quizzes it");
        return;
    }
    start_instance(quiz, *exercise, order.has_seed ? order.seed : fresh_seed());
}

// next: a new instance of the last exercise's case, from the seed after
// its own, so that a script of exercises runs the same every time.
void Runner::next_instance(const Command& /*command*/)
{
    if (!instance) {
        fail("no exercise yet: exercise predict|try insert|remove starts one");
        return;
    }
    const Instance last = *instance;
    start_instance(last.quiz, *last.exercise, seed_after(last.seed));
}

// answer, once the instance is over: its steps again. During it, answer
// is taken before the quiz or the try sees the line (exercise_words).
void Runner::show_answer(const Command& /*command*/)
{
    if (!instance) {
        fail("no exercise to answer: exercise predict|try insert|remove starts one");
        return;
    }
    say(answer_text(*instance));
}

void Runner::progress(const Command& command)
{
    if (!command.reset) {
        say(progress_text(record));
        return;
    }
    confirming = true;
    say(reset_question() + " (y or n)\n");
}

std::string Runner::reset_question() const
{
    return "empty the record of " + std::to_string(record.attempts()) + " attempts?";
}

// The lines an exercise takes before the quiz, the try or the reader:
// the answer to progress reset; next and answer during an instance.
bool Runner::exercise_words()
{
    if (confirming) {
        confirm_reset();
        return true;
    }
    if (!instance_going) {
        return false;
    }
    const std::string word = lower_case(Words(without_comment(line)).next());
    if (word == "answer") {
        answer_instance();
        return true;
    }
    if (word == "next") {
        fail(quizzes.asking() ? "this instance waits for its answer: answer its question, or say "
                                "answer to see the steps; then next"
                              : "this instance waits for its repair: say done, or answer to see "
                                "the steps; then next");
        return true;
    }
    return false;
}

// Anything but y or yes keeps the record.
void Runner::confirm_reset()
{
    confirming = false;
    const std::string word = lower_case(trimmed(without_comment(line)));
    if (word != "y" && word != "yes") {
        say("the record is kept as it was\n");
        return;
    }
    record.reset();
    result->exercise.recorded = true;
    say("the record is empty\n");
}

// answer during an instance: the quiz stops, showing the rest of its steps
// as stop does; the try is done, compared and shown with the algorithm's
// steps. Either way the instance counts an attempt, not right.
void Runner::answer_instance()
{
    answer_shown = true;
    if (quizzes.asking()) {
        answer_quiz("stop");
        return;
    }
    const std::string_view said = line;
    line = "done";
    take_move();
    line = said;
    if (try_was_right(*result)) {
        say(answer_text(*instance));
    }
}

// Builds the instance on the session's trees as typed lines would: clear,
// insert its keys (and remove some), predict on for a quiz. They run with
// predict off, whatever it was, so that a removal of one key that builds
// the tree asks nothing. Their output is left out: the instance is told,
// and its tree drawn, once. Then its operation runs as a typed line,
// starting the quiz or the try, and that line's output, steps and records
// are the line's. Predict is set back as it was once the instance is over.
void Runner::start_instance(bool quiz, const ExerciseCase& exercise, std::uint64_t seed)
{
    std::optional<Instance> made = make_instance(quiz, exercise, seed);
    if (!made) {
        fail("no instance of " + std::string(exercise.word) + " came from seed " +
             std::to_string(seed) + "; try another seed");
        return;
    }
    const std::vector<std::string> lines = replay_lines(*made);
    result->kept_line = exercise_line(*made);
    // Its lines are to be copied, the replay line among them: they are never
    // broken.
    result->output += instance_text(*made);
    const bool predicted = predicting;
    predicting = false;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) { // not the tree, chosen already
        Result setting;
        run_as_typed(lines[i], setting);
        if (!setting.errors.empty() || setting.stopped) {
            predicting = predicted;
            result->errors.insert(result->errors.end(), setting.errors.begin(),
                                  setting.errors.end());
            result->stopped = setting.stopped;
            return;
        }
    }
    result->changed = true;
    draw_picture();
    Result part;
    run_as_typed(lines.back(), part);
    result->output += part.output;
    result->errors.insert(result->errors.end(), part.errors.begin(), part.errors.end());
    result->steps = std::move(part.steps);
    result->difference = std::move(part.difference);
    result->quiz = std::move(part.quiz);
    result->stopped = part.stopped;
    instance = std::move(made);
    instance_going = true;
    answer_shown = false;
    predicting_before = predicted;
    result->exercise.started = instance;
}

// One line as if typed at the prompt, with its output and records in
// `part`; then the line being run is this one again.
void Runner::run_as_typed(std::string_view text, Result& part)
{
    Result* const outer = result;
    const std::string_view outer_line = line;
    result = &part;
    sink.target(&part.output);
    line = text;
    if (!read_command(line, command, error)) {
        fail(error);
    } else if (command.verb != Verb::none) {
        (this->*spec_of(command.verb).handler)(command);
    }
    result = outer;
    sink.target(&outer->output);
    line = outer_line;
}

// Once the instance's quiz or try is over, it is graded and counted: right
// if every answer was right (or the repaired tree was the algorithm's) and
// the answer was not shown. Predict is set back as it was before it.
void Runner::grade_instance()
{
    if (!instance_going || quizzes.asking() || attempt.trying()) {
        return;
    }
    instance_going = false;
    predicting = predicting_before;
    const bool right =
        !answer_shown && (instance->quiz ? quiz_right(result->quiz) : try_was_right(*result));
    const ExerciseCase& exercise = *instance->exercise;
    record.add(exercise, right);
    ExerciseReply& reply = result->exercise;
    reply.grade = right ? Grade::right : answer_shown ? Grade::forfeited : Grade::missed;
    reply.graded = &exercise;
    reply.tally = record.tally(exercise);
    reply.recorded = true;
    say(grade_text(reply));
}

} // namespace rbshell
