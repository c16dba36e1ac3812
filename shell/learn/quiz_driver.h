// The quizzes of one insert or remove of one key, with `predict on`. The
// command runs whole, as any other, while each tree shown has its steps
// logged (step_log.h); then the learner is walked through them, one
// question before each decision (predict.h), on the variant first and then
// on the textbook tree when both are shown. What the command showed besides
// (the library's line for an absent key, where the trees first differ, the
// picture) would give answers away, so it is held back until the quizzes
// are over.
//
//     quizzes.begin(shown, headed, echoed);    // before the command runs
//     quizzes.begin_key(tree, root, traced);   // before each tree takes the key
//     quizzes.add(tree, step, record);         // each step, while the tree tells it
//     LineReply reply = quizzes.start(held);   // once the command has run
//     while (quizzes.asking()) {               // show reply.output; read a line
//         reply = have_line ? quizzes.answer(line) : quizzes.stop(Abandon::input_ended);
//     }
//
// Answers are the quiz's (a choice's number or word, or a key), and "stop";
// a comment after an answer is passed over, and a blank line is no answer.
// "help" shows how a quiz goes and "quit" stops it, each without counting.

#ifndef RED_BLACK_SHELL_QUIZ_DRIVER_H
#define RED_BLACK_SHELL_QUIZ_DRIVER_H

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Node.h"
#include "Step.h"
#include "core/which_tree.h"
#include "learn/awaiting.h"
#include "learn/predict.h"
#include "learn/step_log.h"
#include "show/trace.h"

namespace rbshell {

class QuizDriver {
public:
    // Before a command of one key: the trees `shown` are logged. With
    // `headed`, each quiz is headed with the key's heading ("insert 4", or
    // "textbook: insert 4" with both trees); with `echoed` off (a script),
    // each answer is shown before its verdict. Each question comes after
    // the picture of the tree as it stands, where the log kept it, its
    // red tags in red with `color`.
    void begin(Shown shown, bool headed, bool echoed, bool color = false);
    // From now on, the quiz's own lines (not the pictures) fitted to
    // `columns` (0: as they are), and answers shown before their verdict
    // unless the lines are `echoed` as typed.
    void set_width(std::size_t columns) { width = columns; }
    void set_echoed(bool echoed_lines) { echoed = echoed_lines; }
    // Whether the steps of `tree` are logged.
    bool logs(TreeKind tree) const;
    // While a question waits: the tree it is asked on as it stands then
    // (null where the log did not keep it), and the nodes it is about.
    const TreeShape* standing_tree() const;
    std::vector<PictureMark> standing_marks() const;
    // Before `tree`, under `root`, takes the key.
    // With `with_trees`, the log keeps the tree before the key and after
    // each step, and each question draws it as it stands.
    void begin_key(TreeKind tree, const Node* root, const TracedKey& traced,
                   bool with_trees = false);
    // One step of `tree`, while the tree tells it, and its record, with its
    // words and the rules it broke (rule_watch.h), shown with it.
    void add(TreeKind tree, const Step& step, const StepRecord& record);

    // Once the command has run: the first quiz's steps up to its first
    // question, and that question. `held` is what the command showed, shown
    // once the quizzes are over.
    LineReply start(std::string held);
    // A line of the learner's, while a question waits for its answer.
    LineReply answer(std::string_view line);
    // Stops the quizzes: the steps not yet shown, and the score of what was
    // answered; then what was held back.
    LineReply stop(Abandon why);

    bool asking() const { return asking_now; }
    // How a quiz goes, as `help predict` tells it.
    static std::string help();
    // The question waiting for its answer.
    Waiting waiting() const;

private:
    struct TreeQuiz {
        TreeKind tree = TreeKind::variant;
        StepLog log;
        TracedKey traced;
        std::optional<Quiz> quiz; // made from the log once the command has run
        bool started = false;
    };

    void show_turn(const Quiz::Turn& turn, LineReply& reply);
    void go_on(LineReply& reply);
    void stop_all(LineReply& reply);
    bool open(std::string& output);
    void finish(std::string& output);
    TreeQuiz& now() { return quizzes.at(current); }
    const TreeQuiz& now() const { return quizzes.at(current); }

    std::array<TreeQuiz, 2> quizzes; // the trees shown, the variant first
    std::size_t count = 0;
    std::size_t current = 0; // the quiz being answered
    bool headed = false;
    bool named = false; // both trees: headings and scores name the tree
    bool echoed = true;
    bool colored_pictures = false;
    std::size_t width = 0;
    std::string fitted(std::string_view text) const;
    bool asking_now = false;
    std::string held;
};

} // namespace rbshell

#endif
