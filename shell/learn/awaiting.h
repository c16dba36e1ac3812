// What a session takes its next line for. Mostly a command; but after an
// insert or remove of one key with `predict on` the lines that follow
// answer the quiz's questions, and after `try insert K` or `try remove K`
// they are the learner's moves, until the quiz is over or the try done. A
// front end that asks one answer or move at a time reads from this what to
// offer: the question with its menu, or the try going on.

#ifndef RED_BLACK_SHELL_AWAITING_H
#define RED_BLACK_SHELL_AWAITING_H

#include <cstddef>
#include <string>
#include <vector>

#include "core/which_tree.h"
#include "learn/predict.h"

namespace rbshell {

enum class Awaiting {
    command, // a command, as ever
    answer,  // the answer to a quiz's question
    move,    // a move of a try: rotate, colour, back, done (print, check, report too)
    confirm, // y or n, to a question such as whether to empty the record of exercises
};

struct Waiting {
    Awaiting what = Awaiting::command;
    TreeKind tree = TreeKind::variant; // the tree the quiz or the try is on
    // An answer or a confirmation: the question, one line without its
    // newline; for an answer, its menu, whose entries are answered by
    // number (from 1) or by word; no menu when the answer is the key of a
    // node.
    std::string question;
    std::vector<Choice> choices;
    // An answer: how many steps of the quiz's tree were shown before the
    // question, so that a front end drawing each step knows how far to go.
    std::size_t step = 0;
    // A move: the try's operation, "insert 5", and the moves made and not
    // taken back.
    std::string operation;
    std::size_t moves = 0;
    // The nodes to mark on the tree drawn, by their places in key order: a
    // question's (in the tree as it stands at `step`), or where a try's
    // extra black sits before the first move.
    std::vector<PictureMark> marks;
};

// What the quizzes said to one line, as records: the verdict on the
// answer, and the score of each quiz the line ended, by the tree it was
// on (`named`: both trees were quizzed, so scores name their tree).
struct QuizReply {
    struct TreeScore {
        TreeKind tree = TreeKind::variant;
        Score score;
    };
    Verdict verdict;
    std::vector<TreeScore> scores;
    bool named = false;
};

// What a quiz or a try makes of one line: an error (and then nothing
// changed) or the text to show, each line ended with a newline, with the
// records it was written from.
struct LineReply {
    std::string error;
    std::string output;
    bool quit = false; // the line was quit: the quiz stopped, or the try was given up
    QuizReply quiz;
};

// Why a quiz or a try that waits for a line is broken off: Ctrl-C at the
// prompt, or the input's end.
enum class Abandon { interrupted, input_ended };

} // namespace rbshell

#endif
