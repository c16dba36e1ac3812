// The quiz on a command's steps: which questions it asks about the steps
// the tree took, what it says to right and wrong answers, and how it copes
// with answers it cannot read and input that ends. Each case is a small
// tree drawn in its comment, with the right answers worked out by hand.

#include <cctype>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "learn/predict.h"
#include "learn_support.h"

namespace {

using learn_test::built;
using learn_test::logged;
using rbshell::Question;
using rbshell::Quiz;
using rbshell::StepLog;
using rbshell::TreeKind;

struct QuizCase {
    const char* name;
    TreeKind algorithm;
    std::vector<int> keys;    // inserted in order to make the tree
    std::vector<int> removed; // then removed in order
    bool inserting;
    int key;
    std::vector<std::string> answers; // the right answers: a menu word, or a key
};

// Trees drawn sideways, right above left; (R) red, (B) black.
const std::vector<QuizCase> CASES{
    // 2(B) with 3(R) above, 1(R) below; 4 goes under 3: the red uncle 1
    // recolours, the pass from 2 (the root) ends and makes 2 black; the
    // second pass finds 3 black.
    {"variant_red_uncle",
     TreeKind::variant,
     {2, 1, 3},
     {},
     true,
     4,
     {"yes", "uncle", "ends", "no"}},
    // 5(B) with 3(R) below; 4 goes right of 3: inner child (no uncle), then
    // 3 is the outer child of 4, after which 3's parent 4 is black.
    {"variant_inner_outer",
     TreeKind::variant,
     {5, 3},
     {},
     true,
     4,
     {"yes", "inner", "outer", "ends", "no"}},
    // 2(B): 1(B) below, 6(R) above with 7(B) and 3(B), 5(R) right of 3;
    // 4 goes left of 5. Pass 1: inner, outer. Pass 2 from the now black 4,
    // inner child of the red 6 with black uncle 1: rotates again.
    {"variant_second_pass",
     TreeKind::variant,
     {1, 2, 3, 6, 7, 5},
     {},
     true,
     4,
     {"yes", "inner", "outer", "ends", "yes", "inner", "ends", "no"}},
    // 12(B): 9(B) with 10(R) right of it, 15(B) with 28(R) right of it.
    // The successor 15 takes the root; both passes find nothing to do.
    {"variant_successor",
     TreeKind::variant,
     {9, 12, 15, 28, 10},
     {},
     false,
     12,
     {"successor", "15", "no"}},
    // 2(B) with red children 1 and 3: the successor 3 takes the root, red,
    // so the pass from it makes it black.
    {"variant_red_root",
     TreeKind::variant,
     {2, 1, 3},
     {},
     false,
     2,
     {"successor", "3", "yes", "ends"}},
    // The same tree: the leaf 1 is cut off 2; both passes are from 2.
    {"variant_leaf", TreeKind::variant, {2, 1, 3}, {}, false, 1, {"leaf", "no", "no"}},
    // 5(B): 8(B) above, 3(B) below with 1(R) left of it: 1 takes 3's place.
    {"variant_left_child",
     TreeKind::variant,
     {5, 3, 8, 1},
     {},
     false,
     3,
     {"left", "1", "no", "no"}},
    // A lone 7 goes: no passes at all.
    {"variant_only_node", TreeKind::variant, {7}, {}, false, 7, {"leaf"}},
    // 20(B): 10(B) below; 40(R) above with 50(B) (60(R) above it) and 30(B).
    // 25 is absent; the pass from 30, an inner child of 40, rotates.
    {"variant_absent",
     TreeKind::variant,
     {10, 20, 30, 40, 50, 60},
     {},
     false,
     25,
     {"absent", "yes", "inner", "ends", "no", "no"}},
    // An empty tree: 4 is linked red as the root, which is made black.
    {"textbook_root", TreeKind::textbook, {}, {}, true, 4, {"ends"}},
    // As variant_inner_outer: one round, inner then outer, then the end.
    {"textbook_inner_outer", TreeKind::textbook, {5, 3}, {}, true, 4, {"inner", "outer", "ends"}},
    {"textbook_red_uncle", TreeKind::textbook, {2, 1, 3}, {}, true, 4, {"uncle", "ends"}},
    // 2(B): 1(B) below; 4(R) above with 5(B) (6(R) above it) and 3(B). The
    // leaf 1 goes: red sibling 4, then the new sibling 3 has black
    // children, and the extra black moves up to the red 2.
    {"textbook_red_sibling",
     TreeKind::textbook,
     {1, 2, 3, 4, 5, 6},
     {},
     false,
     1,
     {"right", "red", "black", "absorbed"}},
    // The mirror image, the extra black on the right.
    {"textbook_red_sibling_mirrored",
     TreeKind::textbook,
     {-1, -2, -3, -4, -5, -6},
     {},
     false,
     -1,
     {"right", "red", "black", "absorbed"}},
    // 2(B): 1(B) below, 4(B) above with 3(R) below it. The leaf 1 goes:
    // the sibling 4's near child 3 is red, then 3's far child 4 is.
    {"textbook_near_far", TreeKind::textbook, {1, 2, 4, 3}, {}, false, 1, {"right", "near", "far"}},
    {"textbook_near_far_mirrored",
     TreeKind::textbook,
     {-1, -2, -4, -3},
     {},
     false,
     -1,
     {"right", "near", "far"}},
    // 2(B) with black children 1 and 3: the extra black climbs to the root.
    {"textbook_at_root",
     TreeKind::textbook,
     {1, 2, 3, 4},
     {4},
     false,
     1,
     {"right", "black", "root"}},
    // 2(B): 1(B) below, 3(B) above with 4(R) above it. 2 goes: the
    // successor 3 takes its place and colour, and 4 takes the extra black.
    {"textbook_successor",
     TreeKind::textbook,
     {1, 2, 3, 4},
     {},
     false,
     2,
     {"successor", "3", "absorbed"}},
    // The same tree: 3 has no left child, so 4 takes its place.
    {"textbook_right_child",
     TreeKind::textbook,
     {1, 2, 3, 4},
     {},
     false,
     3,
     {"right", "4", "absorbed"}},
    // 2(B): 3(B) above, 1(B) below with 0(R) left of it: 0 takes 1's place.
    {"textbook_left_child",
     TreeKind::textbook,
     {2, 1, 3, 0},
     {},
     false,
     1,
     {"left", "0", "absorbed"}},
    {"textbook_absent", TreeKind::textbook, {2, 1, 3}, {}, false, 9, {"absent"}},
};

void PrintTo(const QuizCase& c, std::ostream* out) { *out << c.name; }

const QuizCase& case_named(const std::string& name)
{
    for (const QuizCase& c : CASES) {
        if (c.name == name) {
            return c;
        }
    }
    throw std::invalid_argument("no case " + name);
}

StepLog log_of(const QuizCase& c)
{
    if (c.algorithm == TreeKind::variant) {
        auto tree = built<RB>(c.keys, c.removed);
        return logged(*tree, c.inserting, c.key);
    }
    auto tree = built<Textbook>(c.keys, c.removed);
    return logged(*tree, c.inserting, c.key);
}

// The steps as the quiz shows them: a key found absent with the tree's
// own line for it.
std::vector<std::string> texts_of(const StepLog& log)
{
    std::vector<std::string> texts;
    for (const rbshell::StepRecord& step : log.steps()) {
        texts.push_back(
            (step.kind == Step::Kind::absent ? "Node does not exist in the tree\n" : "") +
            step.text);
    }
    return texts;
}

// An answer other than `right` that the question can read: another word of
// its menu, or another key.
std::string other_answer(const Question& question, const std::string& right)
{
    if (question.choices.empty()) {
        return std::to_string(std::stoi(right) + 1);
    }
    for (const rbshell::Choice& choice : question.choices) {
        if (choice.word != right) {
            return choice.word;
        }
    }
    return right;
}

// The number of the menu entry the word names, as a learner would type it.
std::string number_of(const Question& question, const std::string& word)
{
    for (std::size_t i = 0; i < question.choices.size(); ++i) {
        if (question.choices[i].word == word) {
            return std::to_string(i + 1);
        }
    }
    return word; // a key
}

// What a whole quiz showed, answered by `answer(question index, question)`.
struct Shown {
    std::vector<std::string> verdicts;
    std::vector<std::string> steps;
    std::vector<std::string> questions;
    std::string score;
};

// What a turn said to the answer, in words: why it could not be read, or
// the verdict.
std::string said(const Quiz::Turn& turn)
{
    return turn.problem.empty() ? rbshell::verdict_text(turn.verdict) : turn.problem;
}

template <typename Answer> Shown run_quiz(Quiz& quiz, Answer answer)
{
    Shown run;
    Quiz::Turn turn = quiz.start();
    for (;;) {
        run.steps.insert(run.steps.end(), turn.steps.begin(), turn.steps.end());
        if (turn.over) {
            run.score = rbshell::score_text(turn.score);
            return run;
        }
        run.questions.push_back(turn.question);
        const std::size_t index = quiz.answered();
        turn = quiz.answer(answer(index, quiz.questions()[index]));
        run.verdicts.push_back(said(turn));
    }
}

class EveryCase : public testing::TestWithParam<QuizCase> {};

TEST_P(EveryCase, RightAnswersAreRightAndShowEveryStepOnce)
{
    const QuizCase& c = GetParam();
    const StepLog log = log_of(c);
    Quiz quiz(c.algorithm, log);
    ASSERT_EQ(quiz.questions().size(), c.answers.size());
    const Shown run = run_quiz(quiz, [&](std::size_t i, const Question&) { return c.answers[i]; });
    EXPECT_EQ(run.verdicts, std::vector<std::string>(c.answers.size(), "right"));
    EXPECT_EQ(run.steps, texts_of(log));
    const std::string n = std::to_string(c.answers.size());
    EXPECT_EQ(run.score, n + " of " + n + " right");
}

TEST_P(EveryCase, WrongAnswersAreToldTheReason)
{
    const QuizCase& c = GetParam();
    const StepLog log = log_of(c);
    Quiz quiz(c.algorithm, log);
    const Shown run = run_quiz(quiz, [&](std::size_t i, const Question& question) {
        return other_answer(question, c.answers.at(i));
    });
    ASSERT_EQ(run.verdicts.size(), c.answers.size());
    for (std::size_t i = 0; i < run.verdicts.size(); ++i) {
        EXPECT_EQ(run.verdicts[i], "wrong: " + quiz.questions()[i].reason);
        EXPECT_FALSE(quiz.questions()[i].reason.empty());
    }
    EXPECT_EQ(run.steps, texts_of(log));
    EXPECT_EQ(run.score, "0 of " + std::to_string(c.answers.size()) + " right");
}

// Every other question right, by the number of its menu entry.
TEST_P(EveryCase, MixedAnswersAreCounted)
{
    const QuizCase& c = GetParam();
    Quiz quiz(c.algorithm, log_of(c));
    std::size_t right = 0;
    const Shown run = run_quiz(quiz, [&](std::size_t i, const Question& question) {
        if (i % 2 == 0) {
            ++right;
            return number_of(question, c.answers.at(i));
        }
        return other_answer(question, c.answers.at(i));
    });
    for (std::size_t i = 0; i < run.verdicts.size(); ++i) {
        EXPECT_EQ(run.verdicts[i].rfind(i % 2 == 0 ? "right" : "wrong: ", 0), 0U) << i;
    }
    EXPECT_EQ(run.score,
              std::to_string(right) + " of " + std::to_string(c.answers.size()) + " right");
}

INSTANTIATE_TEST_SUITE_P(Quiz, EveryCase, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<QuizCase>& info) {
                             return std::string(info.param.name);
                         });

// The reasons name the colours and places that decided the step, as the
// round found them (the case steps are told after their recolouring).
struct ReasonCase {
    const char* quiz;
    std::size_t question;
    const char* reason;
};

const std::vector<ReasonCase> REASONS{
    {"variant_red_uncle", 0, "the parent 3(R) of 4 is red, so the pass has work to do"},
    {"variant_red_uncle", 1,
     "the parent 3(R) and the uncle 1(R) of 4 are both red, so both are made black and the "
     "grandparent 2 made red"},
    {"variant_red_uncle", 2, "2 is the root, so the pass ends"},
    {"variant_red_uncle", 3,
     "the parent 3(B) of 4 is black and the root 2(B) is black, so the pass changes nothing"},
    {"variant_inner_outer", 1,
     "the uncle is absent, so black, and 4(R) is the inner child of 3(R), so the parent 3 "
     "rotates"},
    {"variant_inner_outer", 2,
     "the uncle is absent, so black, and 3(R) is the outer child of 4(R), so 4 is made black, "
     "the grandparent 5 red, and 5 rotates"},
    {"variant_inner_outer", 3, "the parent 4(B) of 3 is black, so the pass ends"},
    {"variant_inner_outer", 4, "4 is the root, and it is black, so the pass changes nothing"},
    {"variant_second_pass", 5,
     "the uncle 1(B) is black and 4(B) is the inner child of 6(R), so the parent 6 rotates"},
    {"variant_second_pass", 6, "the parent 4(B) of 6 is black, so the pass ends"},
    {"variant_second_pass", 7,
     "the parent 2(B) of 4 is black and the root 2(B) is black, so the pass changes nothing, "
     "nor does pass 4 after it"},
    {"variant_successor", 0, "12 has a right child, 15, so its successor takes its place"},
    {"variant_successor", 1, "the successor of 12, the leftmost node of its right subtree, is 15"},
    {"variant_red_root", 2, "the root 3(R) is red, so the pass makes it black"},
    {"variant_red_root", 3, "3 is the root, so the pass ends"},
    {"variant_leaf", 0, "1 has no children, so it is cut off its parent 2"},
    {"variant_left_child", 0,
     "3 has a left child, 1, and no right child, so the left child takes its place"},
    {"variant_left_child", 1, "the left child 1 of 3 takes its place"},
    {"variant_only_node", 0, "7 is the only node, so the tree becomes empty"},
    {"variant_absent", 0, "no node holds 25"},
    {"textbook_root", 0, "4 is the root, so the fix-up ends"},
    {"textbook_red_sibling", 1,
     "the sibling 4(R) is red, so 4 is made black, the parent 2 red, and 2 rotates"},
    {"textbook_red_sibling", 2,
     "the sibling 3(B) is black and has no red child, so 3 is made red and the extra black "
     "moves up to 2"},
    {"textbook_red_sibling", 3,
     "the extra black sits on 2(R), which is red: it is made black, and the fix-up ends"},
    {"textbook_near_far_mirrored", 1,
     "the sibling -4(B) is black, its far child is absent, so black, and its near child -3(R) "
     "is red, so -3 is made black, -4 red, and -4 rotates"},
    {"textbook_near_far_mirrored", 2,
     "the sibling -3(B) is black and its far child -4(R) is red, so -3 takes the colour of the "
     "parent -2, -2 and -4 are made black, -2 rotates, and the extra black is gone"},
    {"textbook_at_root", 2,
     "the extra black sits on the root 2(B): it is dropped, and the fix-up ends"},
    {"textbook_successor", 0,
     "2 has two children, 1 and 3, so its successor takes its place and colour"},
    {"textbook_right_child", 0, "3 has no left child, so its right child 4 takes its place"},
    {"textbook_right_child", 1, "the right child 4 of 3 takes its place"},
    {"textbook_left_child", 1, "the left child 0 of 1 takes its place"},
    {"textbook_absent", 0, "no node holds 9"},
};

TEST(QuizReasons, NameTheColoursAndPlacesThatDecided)
{
    for (const ReasonCase& r : REASONS) {
        const QuizCase& c = case_named(r.quiz);
        Quiz quiz(c.algorithm, log_of(c));
        ASSERT_LT(r.question, quiz.questions().size()) << r.quiz;
        EXPECT_EQ(quiz.questions()[r.question].reason, r.reason) << r.quiz << " " << r.question;
    }
}

TEST(QuizText, AQuestionShowsItsMenuAndHowToAnswer)
{
    Quiz quiz(TreeKind::variant, log_of(case_named("variant_red_uncle")));
    Quiz::Turn turn = quiz.start();
    EXPECT_EQ(turn.steps, std::vector<std::string>{"linked 4"});
    EXPECT_EQ(turn.question, "pass 1 of 2 from 4: does it change anything?\n"
                             "  1 yes: it recolours or rotates\n"
                             "  2 no: it changes nothing\n"
                             "answer 1 to 2, or yes, no\n");
    turn = quiz.answer("yes");
    EXPECT_EQ(turn.steps, std::vector<std::string>{"pass 4"});
    EXPECT_EQ(turn.question, "the pass goes on from 4(R): what does it do next?\n"
                             "  1 red uncle: recolour\n"
                             "  2 inner child: rotate at the parent\n"
                             "  3 outer child: recolour and rotate at the grandparent\n"
                             "  4 the pass ends\n"
                             "answer 1 to 4, or uncle, inner, outer, ends\n");
}

// Each round's prompt names the node the pass goes on from, as the last
// step left it: the grandparent after a red uncle, the old parent after an
// inner child's rotation, the same node after an outer child's.
struct PromptCase {
    const char* quiz;
    std::size_t question;
    const char* prompt;
};

const std::vector<PromptCase> PROMPTS{
    {"variant_red_uncle", 2, "the pass goes on from 2(R): what does it do next?"},
    {"variant_inner_outer", 2, "the pass goes on from 3(R): what does it do next?"},
    {"variant_inner_outer", 3, "the pass goes on from 3(R): what does it do next?"},
    {"variant_second_pass", 5, "the pass goes on from 4(B): what does it do next?"},
    {"variant_second_pass", 6, "the pass goes on from 6(R): what does it do next?"},
    // One pass is asked of even where the rest are settled with it: the
    // plural would give the answer away.
    {"variant_second_pass", 7, "pass 3 of 4 from 4: does it change anything?"},
    {"textbook_inner_outer", 1, "the fix-up goes on from 3(R): what does it do next?"},
    {"textbook_at_root", 2, "the extra black sits on 2(B): what does the fix-up do next?"},
    {"textbook_near_far_mirrored", 1,
     "the extra black sits on the empty place right of -2(B): what does the fix-up do next?"},
};

TEST(QuizText, EachPromptSaysWhereThePassStands)
{
    for (const PromptCase& p : PROMPTS) {
        const QuizCase& c = case_named(p.quiz);
        Quiz quiz(c.algorithm, log_of(c));
        ASSERT_LT(p.question, quiz.questions().size()) << p.quiz;
        EXPECT_EQ(quiz.questions()[p.question].prompt, p.prompt) << p.quiz << " " << p.question;
    }
}

// A pass question reads the same whatever its answer: the numbers aside,
// its prompt and menu are one form for passes that change something and
// for passes that change nothing, in random insertions of both kinds.
TEST(QuizText, APassQuestionsFormSaysNothingOfItsAnswer)
{
    const auto form = [](const Question& q) {
        std::string text;
        for (const char c : q.prompt) {
            if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
                text += c;
            } else if (text.empty() || text.back() != '#') {
                text += '#';
            }
        }
        for (const rbshell::Choice& choice : q.choices) {
            text += "|" + choice.text;
        }
        return text;
    };
    std::map<std::string, std::set<std::size_t>> answers_of_form;
    std::mt19937 random(27);
    for (int round = 0; round < 300; ++round) {
        std::vector<int> keys;
        keys.reserve(12);
        for (int i = 0; i < 12; ++i) {
            keys.push_back(static_cast<int>(random() % 40));
        }
        const int key = static_cast<int>(random() % 40);
        auto tree = built<RB>(keys);
        const Quiz quiz(TreeKind::variant, logged(*tree, true, key));
        for (const Question& q : quiz.questions()) {
            if (q.prompt.find("change anything") != std::string::npos) {
                answers_of_form[form(q)].insert(q.truth);
            }
        }
    }
    ASSERT_EQ(answers_of_form.size(), 1U);
    EXPECT_EQ(answers_of_form.begin()->second, (std::set<std::size_t>{0, 1}))
        << answers_of_form.begin()->first;
}

TEST(QuizText, TheExtraBlackIsPlacedInThePrompt)
{
    Quiz quiz(TreeKind::textbook, log_of(case_named("textbook_red_sibling")));
    const Shown run = run_quiz(
        quiz, [](std::size_t, const Question& q) { return q.choices.empty() ? "0" : "1"; });
    ASSERT_EQ(run.questions.size(), 4U);
    EXPECT_EQ(run.questions[0].substr(0, run.questions[0].find('\n')),
              "remove 1: how is it taken out?");
    EXPECT_EQ(
        run.questions[1].substr(0, run.questions[1].find('\n')),
        "the extra black sits on the empty place left of 2(B): what does the fix-up do next?");
    EXPECT_EQ(
        run.questions[2].substr(0, run.questions[2].find('\n')),
        "the extra black sits on the empty place left of 2(R): what does the fix-up do next?");
    EXPECT_EQ(run.questions[3].substr(0, run.questions[3].find('\n')),
              "the extra black sits on 2(R): what does the fix-up do next?");
}

TEST(QuizText, TheHeirIsAskedForByKey)
{
    Quiz quiz(TreeKind::variant, log_of(case_named("variant_successor")));
    quiz.start();
    const Quiz::Turn turn = quiz.answer("3");
    EXPECT_EQ(said(turn), "right");
    EXPECT_TRUE(turn.steps.empty()); // the removal is shown once both questions are answered
    EXPECT_EQ(turn.question, "which node takes the place of 12?\nanswer with its key\n");
    EXPECT_EQ(quiz.answer("15").steps, std::vector<std::string>{"removed_successor 15"});
}

TEST(QuizAnswers, WordsInAnyCaseAndBlanksAroundAreRead)
{
    Quiz quiz(TreeKind::variant, log_of(case_named("variant_red_uncle")));
    quiz.start();
    EXPECT_EQ(said(quiz.answer("  YES\r")), "right");
    EXPECT_EQ(said(quiz.answer("\tUncle ")), "right");
    // A word whose first letter is A, the first of the alphabet, too.
    Quiz absent(TreeKind::variant, log_of(case_named("variant_absent")));
    absent.start();
    EXPECT_EQ(said(absent.answer("ABSENT")), "right");
}

TEST(QuizAnswers, AnUnreadableAnswerAsksAgainAndChangesNothing)
{
    const Quiz::Turn first =
        Quiz(TreeKind::variant, log_of(case_named("variant_successor"))).start();
    const std::vector<std::pair<std::string, std::string>> unreadable{
        {"", "expected 1 to 4, or leaf, left, successor, absent, or stop; found nothing"},
        {"5", "expected 1 to 4, or leaf, left, successor, absent, or stop; found \"5\""},
        {"0", "expected 1 to 4, or leaf, left, successor, absent, or stop; found \"0\""},
        {"succ", "expected 1 to 4, or leaf, left, successor, absent, or stop; found \"succ\""},
    };
    for (const auto& [line, message] : unreadable) {
        Quiz fresh(TreeKind::variant, log_of(case_named("variant_successor")));
        fresh.start();
        const Quiz::Turn turn = fresh.answer(line);
        EXPECT_EQ(said(turn), message);
        EXPECT_EQ(turn.question, first.question);
        EXPECT_TRUE(turn.steps.empty());
        EXPECT_EQ(fresh.answered(), 0U);
    }
    for (const std::string line : {"fifteen", "15.0", "99999999999", "+15", "successor"}) {
        Quiz fresh(TreeKind::variant, log_of(case_named("variant_successor")));
        fresh.start();
        const Quiz::Turn place = fresh.answer("successor");
        const Quiz::Turn turn = fresh.answer(line);
        EXPECT_EQ(said(turn),
                  "expected the key of a node, such as 7, or stop; found \"" + line + "\"");
        EXPECT_EQ(turn.question, place.question);
        EXPECT_EQ(fresh.answered(), 1U);
    }
}

TEST(QuizAnswers, TooManyUnreadableAnswersCountAsWrong)
{
    Quiz quiz(TreeKind::variant, log_of(case_named("variant_red_uncle")));
    quiz.start();
    for (int i = 1; i < Quiz::MAX_UNREADABLE; ++i) {
        EXPECT_EQ(quiz.answer("maybe").question.empty(), false);
        EXPECT_EQ(quiz.answered(), 0U);
    }
    const Quiz::Turn turn = quiz.answer("maybe");
    EXPECT_EQ(said(turn), "wrong, as 3 answers in a row could not be read: the parent 3(R) of 4 "
                          "is red, so the pass has work to do");
    EXPECT_EQ(quiz.answered(), 1U);
    EXPECT_EQ(quiz.right(), 0U);
    // The count starts again at the next question.
    EXPECT_EQ(said(quiz.answer("maybe")).rfind("expected", 0), 0U);
    EXPECT_EQ(quiz.answered(), 1U);
}

TEST(QuizAnswers, StopShowsTheRestAndTheScoreSoFar)
{
    const StepLog log = log_of(case_named("variant_inner_outer"));
    Quiz quiz(TreeKind::variant, log);
    std::vector<std::string> shown = quiz.start().steps;
    for (const char* answer : {"yes", "outer"}) {
        const Quiz::Turn turn = quiz.answer(answer);
        shown.insert(shown.end(), turn.steps.begin(), turn.steps.end());
    }
    const Quiz::Turn turn = quiz.answer("stop");
    shown.insert(shown.end(), turn.steps.begin(), turn.steps.end());
    EXPECT_TRUE(turn.over);
    EXPECT_TRUE(turn.question.empty());
    EXPECT_EQ(rbshell::score_text(turn.score), "1 of 2 right; 3 questions not answered");
    EXPECT_EQ(shown, texts_of(log));
    EXPECT_TRUE(quiz.over());
}

// The score's words, as a table of counts: one question left is one
// question, not "1 questions".
TEST(QuizAnswers, TheScoreCountsInWords)
{
    const std::vector<std::pair<rbshell::Score, std::string>> cases{
        {{3, 4, 0}, "3 of 4 right"},
        {{2, 3, 1}, "2 of 3 right; 1 question not answered"},
        {{0, 0, 2}, "0 of 0 right; 2 questions not answered"},
    };
    for (const auto& [score, words] : cases) {
        EXPECT_EQ(rbshell::score_text(score), words);
    }
}

// What the shell does when its input ends mid-quiz.
TEST(QuizAnswers, TheInputEndingStopsTheQuiz)
{
    const StepLog log = log_of(case_named("textbook_near_far"));
    Quiz quiz(TreeKind::textbook, log);
    quiz.start();
    const Quiz::Turn turn = quiz.stop();
    EXPECT_EQ(turn.steps, texts_of(log));
    EXPECT_EQ(rbshell::score_text(turn.score), "0 of 0 right; 3 questions not answered");
    const Quiz::Turn after = quiz.answer("1");
    EXPECT_EQ(said(after), "the quiz is over");
    EXPECT_TRUE(after.over);
    EXPECT_EQ(quiz.answered(), 0U);
}

// A removal from the bottom of a path of 10,001 levels: a pass for every
// level of the search, more steps than a log keeps.
TEST(QuizLimits, ALogCutShortAsksOnlyAboutWhatItKept)
{
    RB tree;
    build_path(tree, 1, 10'004);
    const Node* deepest = tree.get_root();
    while (deepest->get_lchild() != nullptr) {
        deepest = deepest->get_lchild();
    }
    const StepLog log = logged(tree, false, deepest->get_key());
    ASSERT_TRUE(log.cut_short());
    EXPECT_EQ(log.steps().size(), StepLog::MAX_STEPS);
    Quiz quiz(TreeKind::variant, log);
    const Shown run = run_quiz(
        quiz, [](std::size_t, const Question& q) { return q.choices.empty() ? "0" : "1"; });
    EXPECT_EQ(run.steps.size(), StepLog::MAX_STEPS + 1);
    EXPECT_EQ(run.steps.back(), "the log keeps only the first 10,000 steps: no more are shown");
    for (const Question& question : quiz.questions()) {
        EXPECT_LT(question.step, StepLog::MAX_STEPS);
    }
}

} // namespace
