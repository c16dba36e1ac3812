// A quiz on the steps of one insertion or removal: before each step that a
// learner can foresee, a question with a short menu; the answer is checked
// against the step the tree itself took, which the log holds (step_log.h).
// The quiz never runs the tree: the operation has already run, and the quiz
// walks through what it did.
//
// The questions, in the order of the steps they are about:
// - the variant: at the start of each pass (or run of settled passes),
//   whether it changes anything; before each round of a pass, which case
//   it takes or that the pass ends; for a removal, first which case takes
//   the node out and then which node takes its place;
// - the textbook tree: before each round of an insertion's fix-up, which
//   case or that it ends; for a removal, which case takes the node out,
//   which node takes its place, then before each round of the extra
//   black's fix-up, which of its four cases, or that the extra black is
//   absorbed by a red node or dropped at the root.
// The question which node takes a removed node's place is answered with
// the node's key (equal keys: any node holding it counts); it is asked
// only when some node does take the place. Every other question is
// answered with the number of a choice or the word the menu shows first
// in it ("uncle", "ends", ...), in any case. "stop" ends the quiz.
//
//     Quiz quiz(TreeKind::variant, log);
//     Quiz::Turn turn = quiz.start();  // steps before the first question, and it
//     while (!turn.over) {
//         // show turn.verdict, turn.steps, turn.question; read a line
//         turn = have_line ? quiz.answer(line) : quiz.stop();
//     }
//     // show turn.verdict, turn.steps, turn.score
//
// An answer that cannot be read gets a message as its verdict, and the
// same question again; after MAX_UNREADABLE of them in a row the question
// counts as wrong and the quiz goes on. Once the input ends (or the
// learner says "stop"), stop() shows the rest of the steps with no more
// questions, and the score counts the questions answered.

#ifndef RED_BLACK_SHELL_PREDICT_H
#define RED_BLACK_SHELL_PREDICT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/picture_mark.h"
#include "core/which_tree.h"
#include "learn/step_log.h"

namespace rbshell {

// One entry of a question's menu: the word that names it and its text.
struct Choice {
    std::string word;
    std::string text;
};

struct Question {
    std::string prompt;          // the question, one line without its newline
    std::vector<Choice> choices; // empty when the answer is a key
    std::size_t truth = 0;       // the right choice, counting from 0
    std::int32_t key = 0;        // the right key, when the answer is a key
    std::string reason;          // why the tree took its step
    std::size_t step = 0;        // the step it is about, shown once it is answered; the
                                 // number of steps when it is about what follows the last
    // The nodes it is about, by their places in the tree as it stands when
    // it is asked (Quiz::tree_at), where the log kept that tree.
    std::vector<PictureMark> marks;
};

// What a quiz said to an answer.
struct Verdict {
    enum class Kind { none, right, wrong };
    Kind kind = Kind::none;  // none: no answer was judged (the quiz began, or stopped)
    std::string reason;      // wrong: why the tree took its step
    bool unreadable = false; // wrong, as Quiz::MAX_UNREADABLE answers in a row could not be read
};

// A quiz's score: the questions answered right, those answered, and those
// left unanswered when the quiz stopped.
struct Score {
    std::size_t right = 0;
    std::size_t answered = 0;
    std::size_t unanswered = 0;
};

// The verdict as a line without its newline: "right", "wrong: ...".
std::string verdict_text(const Verdict& verdict);
// The score as words: "5 of 7 right; 1 question not answered".
std::string score_text(const Score& score);

class Quiz {
public:
    // What the learner is shown after a call: the verdict on the answer,
    // the steps the answer lets through, and the next question or, once
    // the quiz is over, the score.
    struct Turn {
        Verdict verdict;
        std::string problem;            // why an answer could not be read; it is asked again
        std::vector<std::string> steps; // the trace lines of the steps shown now, in order
        std::string question;           // the next question and its menu, each line ended
                                        // with a newline; empty once over
        Score score;                    // once over
        bool over = false;
    };

    Quiz(TreeKind algorithm, const StepLog& log);

    // The steps before the first question, and that question.
    Turn start();
    // One line the learner typed, as the answer to the question asked.
    Turn answer(std::string_view line);
    // Ends the quiz here: the steps not yet shown, and the score.
    Turn stop();

    const std::vector<Question>& questions() const { return asked; }
    // The tree as it stands when `question` is asked, before the step it is
    // about: null where the log did not keep it.
    const TreeShape* tree_at(const Question& question) const;
    std::size_t right() const { return right_count; }
    std::size_t answered() const { return next_question; }
    bool over() const { return finished; }

    // Unreadable answers to one question before it counts as wrong.
    static constexpr int MAX_UNREADABLE = 3;

private:
    enum class Reading { answer, stop, unreadable };
    Reading read(std::string_view word, std::int64_t& value, std::string& error) const;
    void judge(Verdict verdict, Turn& turn);
    void show_until_question(Turn& turn);
    void finish(Turn& turn);
    std::string question_text() const;
    Score score() const;

    const StepLog* log;             // the steps, which outlive the quiz
    std::vector<std::string> texts; // every step's trace line
    std::vector<Question> asked;    // in order
    bool cut_short = false;
    std::size_t next_question = 0; // the question asked now
    std::size_t next_step = 0;     // the first step not yet shown
    std::size_t right_count = 0;
    int unreadable = 0;
    bool finished = false;
};

// The questions a quiz asks about the log's steps, in order.
std::vector<Question> questions_of(TreeKind algorithm, const StepLog& log);

} // namespace rbshell

#endif
