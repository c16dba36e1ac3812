/*
 * Runs the question-and-answer session that follows one insert or remove, for one tree or for two
 * in turn. Before the command, begin() sets up a slot for each tree shown; while it runs,
 * begin_key() and add() fill the slots' logs; start() then builds a Quiz on each log and asks the
 * first question. From there answer() or stop() moves the session on, and go_on() and stop_all()
 * step through the slots by the shared index of the current quiz. Output held back from the
 * command comes out when the last quiz is over, which also ends the asking.
 */
#include "learn/quiz_driver.h"

#include <utility>

#include "commands/words.h"
#include "core/shell_limits.h"
#include "show/fit_to_width.h"
#include "show/marked_picture.h"

namespace rbshell {

namespace {

// Whether the answer typed is `word`, in any case.
bool is_word(std::string_view typed, std::string_view word) { return lower_case(typed) == word; }

std::string tree_words(TreeKind tree)
{
    return tree == TreeKind::variant ? "the variant" : "the textbook tree";
}

const std::string REST = "the rest of the steps, and the score of what was answered\n";

} // namespace

std::string QuizDriver::fitted(std::string_view text) const
{
    // Width 0 means no fitting, so the text goes out unchanged.
    return width == 0 ? std::string(text) : fit_to_width(text, width);
}

void QuizDriver::begin(Shown shown, bool headed_quiz, bool echoed_lines, bool color)
{
    colored_pictures = color;
    count = 0;
    // Slots are filled from the front, the variant first: with only the textbook tree shown, it
    // takes slot 0 and the count is 1. A slot past the count keeps what an earlier command left in
    // it, so every loop over the slots must end at the count.
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        if (shows(shown, tree)) {
            TreeQuiz& quiz = quizzes.at(count++);
            quiz.tree = tree;
            quiz.log = StepLog{};
            quiz.traced = {};
            quiz.quiz.reset();
            quiz.started = false;
        }
    }
    current = 0;
    named = shown == Shown::both;
    // With both trees a heading is needed to tell the two quizzes apart, so it is shown even when
    // the caller asked for none.
    headed = headed_quiz || named;
    echoed = echoed_lines;
    asking_now = false;
    held.clear();
}

bool QuizDriver::logs(TreeKind tree) const
{
    for (std::size_t i = 0; i < count; ++i) {
        if (quizzes.at(i).tree == tree) {
            return true;
        }
    }
    return false;
}

const TreeShape* QuizDriver::standing_tree() const
{
    // The quiz in a slot exists only once start() has made it, so this test must come before it is
    // dereferenced.
    if (!asking_now) {
        return nullptr;
    }
    const Quiz& quiz = *now().quiz;
    // The number of questions answered is also the index of the one now waiting: after 2 answers,
    // question 2, counting from 0, is asked.
    return quiz.tree_at(quiz.questions().at(quiz.answered()));
}

std::vector<PictureMark> QuizDriver::standing_marks() const
{
    if (!asking_now) {
        return {};
    }
    const Quiz& quiz = *now().quiz;
    return quiz.questions().at(quiz.answered()).marks;
}

void QuizDriver::begin_key(TreeKind tree, const Node* root, const TracedKey& traced,
                           bool with_trees)
{
    // A tree that has no slot matches nothing here, so the call does nothing for it.
    for (std::size_t i = 0; i < count; ++i) {
        if (quizzes.at(i).tree == tree) {
            quizzes.at(i).log.begin(root, traced.inserting, traced.key, with_trees);
            quizzes.at(i).traced = traced;
        }
    }
}

void QuizDriver::add(TreeKind tree, const Step& step, const StepRecord& record)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (quizzes.at(i).tree == tree) {
            quizzes.at(i).log.add(step, record);
        }
    }
}

std::string QuizDriver::help()
{
    return "predict on: each insert or remove of one key runs, then goes through its steps\n"
           "and asks before each decision what comes next, from a menu: answer with the\n"
           "number or the first word of a choice (with a key, where it asks which node),\n"
           "or stop. Right: the step is shown; wrong: the step and why the tree took it.\n"
           "Then the score, and the tree. Up to " +
           std::to_string(AUTO_PICTURE_LIMIT) +
           " keys each question comes after the tree\n"
           "as it stands, the nodes it is about marked <-; print, check and report K show\n"
           "that tree and are no answer. With tree both the quiz runs on the variant,\n"
           "then on the textbook tree. stop, quit, Ctrl-C or the end of the input end\n"
           "it: the rest of the steps are shown, with the score of what was answered.\n"
           "The command ran whole before the first question, so undo takes it back as\n"
           "any other. In a script the answers are the lines that follow the command.\n";
}

LineReply QuizDriver::start(std::string held_output)
{
    held = std::move(held_output);
    for (std::size_t i = 0; i < count; ++i) {
        // The quiz keeps a pointer to the log in its own slot, so the log must be complete by now
        // and stay in place until the quiz is done.
        quizzes.at(i).quiz.emplace((quizzes.at(i).tree), quizzes.at(i).log);
    }
    current = 0;
    asking_now = true;
    LineReply reply;
    // If no quiz has a question to ask, this runs through them all, and the same reply already
    // ends with the held output.
    go_on(reply);
    return reply;
}

LineReply QuizDriver::answer(std::string_view line)
{
    LineReply reply;
    const std::string_view given = without_comment(line);
    if (given.empty() || !asking_now) {
        return reply; // a blank line or a comment is no answer
    }
    // The words help and quit are taken before the quiz sees the line, so they don't count towards
    // its limit of unreadable answers.
    if (is_word(given, "help")) {
        reply.output = help();
        return reply;
    }
    if (is_word(given, "quit")) {
        reply.output = fitted("quit: the quiz stops; " + REST);
        stop_all(reply);
        reply.quit = true;
        return reply;
    }
    Quiz& quiz = *now().quiz;
    // Read before the call, because a judged answer moves it on; an unchanged count in a quiz that
    // goes on means the line was not judged.
    const std::size_t answered = quiz.answered();
    const Quiz::Turn turn = quiz.answer(given);
    if (!turn.over && quiz.answered() == answered) {
        reply.error = turn.problem; // unreadable: the same question waits
        return reply;
    }
    if (!echoed) {
        reply.output += fitted("answer: " + shown_line(given) + "\n");
    }
    // A last answer also ends the quiz, but it brings a verdict; an end with neither verdict nor
    // problem comes from the learner's stop.
    const bool stopped =
        turn.over && turn.verdict.kind == Verdict::Kind::none && turn.problem.empty();
    if (stopped) {
        reply.output += fitted("stopped: " + REST);
    }
    reply.quiz.verdict = turn.verdict;
    // This has to come before the slots are stepped through, since it names the tree and reads the
    // next question from the current one.
    show_turn(turn, reply);
    if (stopped) {
        stop_all(reply);
    } else {
        go_on(reply);
    }
    return reply;
}

LineReply QuizDriver::stop(Abandon why)
{
    LineReply reply;
    // Once the quizzes are over this returns an empty reply, so a late call doesn't show the held
    // output again.
    if (!asking_now) {
        return reply;
    }
    reply.output =
        fitted(std::string(why == Abandon::interrupted ? "interrupted" : "the input ended") +
               ": the quiz stops; " + REST);
    stop_all(reply);
    return reply;
}

Waiting QuizDriver::waiting() const
{
    Waiting waiting;
    if (!asking_now) {
        return waiting;
    }
    const TreeQuiz& quiz = now();
    const Question& question = quiz.quiz->questions().at(quiz.quiz->answered());
    waiting.what = Awaiting::answer;
    waiting.tree = quiz.tree;
    waiting.question = question.prompt;
    waiting.choices = question.choices;
    waiting.step = question.step;
    waiting.marks = question.marks;
    return waiting;
}

void QuizDriver::show_turn(const Quiz::Turn& turn, LineReply& reply)
{
    std::string& output = reply.output;
    if (!turn.problem.empty()) {
        output += fitted(turn.problem + "\n");
    }
    if (turn.verdict.kind != Verdict::Kind::none) {
        output += fitted(verdict_text(turn.verdict) + "\n");
    }
    for (const std::string& step : turn.steps) {
        output += fitted(step + "\n");
    }
    if (turn.over) {
        // The tree is named only when both are quizzed: "score on the variant: ..." against plain
        // "score: ...".
        output += fitted("score" + (named ? " on " + tree_words(now().tree) : std::string()) +
                         ": " + score_text(turn.score) + "\n");
        // One reply can gather two scores, as when the learner stops during the first of two
        // quizzes.
        reply.quiz.scores.push_back({now().tree, turn.score});
        reply.quiz.named = named;
    } else {
        // A question asked again after an unreadable answer is not drawn again.
        const Quiz& quiz = *now().quiz;
        const Question& question = quiz.questions().at(quiz.answered());
        const TreeShape* tree = quiz.tree_at(question);
        if (tree != nullptr && turn.problem.empty()) {
            output += marked_picture(*tree, question.marks, colored_pictures);
        }
        output += fitted(turn.question);
    }
}

// Shows the quiz going on up to its next question; once it is over, the
// next quiz's; once the last is over, what was held back.
void QuizDriver::go_on(LineReply& reply)
{
    // After an answer the current quiz is already open, so it isn't started again; if it still has
    // a question, the loop returns at once. If it is over, the next slot is opened and started in
    // the same reply, so the answer that ends the variant's quiz also brings the textbook heading
    // and first question.
    for (; current < count; ++current) {
        if (open(reply.output)) {
            show_turn(now().quiz->start(), reply);
        }
        if (!now().quiz->over()) {
            return;
        }
    }
    finish(reply.output);
}

// Every quiz not over shows the rest of its steps and its score, with no
// more questions; then what was held back.
void QuizDriver::stop_all(LineReply& reply)
{
    for (; current < count; ++current) {
        // The result doesn't matter here: a quiz not yet begun gets its heading, and stop() then
        // shows its steps from the first one.
        open(reply.output);
        if (!now().quiz->over()) {
            show_turn(now().quiz->stop(), reply);
        }
    }
    finish(reply.output);
}

// The quiz now going on is headed, if it has not begun; false if it has.
bool QuizDriver::open(std::string& output)
{
    TreeQuiz& quiz = now();
    if (quiz.started) {
        return false;
    }
    quiz.started = true;
    if (headed) {
        output += fitted(heading(quiz.traced, quiz.tree, named).text + "\n");
    }
    return true;
}

void QuizDriver::finish(std::string& output)
{
    asking_now = false;
    output += held;
    // Cleared so that the held output is shown only once.
    held.clear();
}

} // namespace rbshell
