// Learning by doing through the session: `predict on` quizzes an insert or
// remove of one key before each of its steps, and `try insert K` / `try
// remove K` hand the learner a tree to repair. The answers and moves are
// the lines that follow, as a script or a terminal gives them. Each case is
// a small tree drawn in its comment, its answers and moves worked out by
// hand; the steps a quiz shows are checked against the trace `steps on`
// shows for the same command, and a repaired tree against the tree the
// plain command makes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Textbook.h"
#include "core/shape.h"
#include "session_support.h"
#include "show/marked_picture.h"

namespace {

using rbshell::Abandon;
using rbshell::Awaiting;
using rbshell::Result;
using rbshell::Session;
using rbshell::TreeKind;
using rbshell::Waiting;
using shell_test::quiet_options;
using shell_test::run_lines;

// Quiet, and with the lines shown as typed, as at a terminal: answers are
// not shown again, and a quiz of one tree has no heading. The screen is wide
// enough for every line whole: these tests read what the quiz and the try
// say, and the quiz's own lines are not fitted to the width, where the
// trace they are checked against is (fit_to_width_test.cpp, trace_test.cpp).
rbshell::Options typed_options()
{
    rbshell::Options options = quiet_options();
    options.echoed = true;
    options.width = 1000;
    return options;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The first and the last line of a text, or "" for none.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string last_line(const std::string& text)
{
    const std::vector<std::string> lines = lines_of(text);
    return lines.empty() ? std::string() : lines.back();
}

bool starts_with(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

// What a command shows besides its steps, which a quiz holds back until
// its end and the trace shows where it falls. The rule flags a quiz shows
// with the steps, as the trace does.
bool held(const std::string& line)
{
    return line == "Node does not exist in the tree" || starts_with(line, "first difference");
}

// ---------------------------------------------------------------------------
// Quizzes

struct PredictCase {
    const char* name;
    std::vector<std::string> setup; // lines run first, `tree` lines among them
    std::string command;            // the insert or remove of one key quizzed
    // The right answers, one list for each tree shown (the variant first):
    // a menu word, or a key.
    std::vector<std::vector<std::string>> answers;
};

void PrintTo(const PredictCase& c, std::ostream* out) { *out << c.name; }

// Trees drawn sideways, right above left; (R) red, (B) black.
const std::vector<PredictCase> PREDICTIONS{
    // 2(B) with red children 1 and 3; 4 under 3: red uncle, then the pass
    // ends at the root; the second pass finds 3 black.
    {"variant_red_uncle", {"insert 2 1 3"}, "insert 4", {{"yes", "uncle", "ends", "no"}}},
    // 2(B): 1(B); 6(R) with 7(B) and 3(B), 5(R) right of 3. 4 goes left of
    // 5: inner, outer; then the second pass, from the black 4, rotates
    // again at 6.
    {"variant_second_pass",
     {"insert 1 2 3 6 7 5"},
     "insert 4",
     {{"yes", "inner", "outer", "ends", "yes", "inner", "ends", "no"}}},
    // 12(B): 9(B) with 10(R), 15(B) with 28(R): the successor 15 takes the
    // root, and the passes change nothing.
    {"variant_successor", {"insert 9 12 15 28 10"}, "remove 12", {{"successor", "15", "no"}}},
    // 5(B): 8(B); 3(B) with 1(R) left of it: 1 takes 3's place.
    {"variant_left_child", {"insert 5 3 8 1"}, "remove 3", {{"left", "1", "no", "no"}}},
    {"variant_leaf", {"insert 2 1 3"}, "remove 1", {{"leaf", "no", "no"}}},
    // 20(B): 10(B); 40(R) with 50(B) (60(R) above it) and 30(B). 25 is
    // absent, and the pass from 30, the inner child of 40, rotates.
    {"variant_absent",
     {"insert 10 20 30 40 50 60"},
     "remove 25",
     {{"absent", "yes", "inner", "ends", "no", "no"}}},
    // 5(B) with 3(R) below; 4 right of 3: inner, then outer.
    {"textbook_inner_outer",
     {"tree textbook", "insert 5 3"},
     "insert 4",
     {{"inner", "outer", "ends"}}},
    {"textbook_red_uncle", {"tree textbook", "insert 2 1 3"}, "insert 4", {{"uncle", "ends"}}},
    // 2(B): 1(B); 4(R) with 5(B) (6(R) above it) and 3(B). The leaf 1 goes:
    // red sibling 4, then black children, absorbed by the red 2.
    {"textbook_red_sibling",
     {"tree textbook", "insert 1 2 3 4 5 6"},
     "remove 1",
     {{"right", "red", "black", "absorbed"}}},
    // 2(B): 1(B); 4(B) with 3(R) below it: near child red, then far.
    {"textbook_near_far",
     {"tree textbook", "insert 1 2 4 3"},
     "remove 1",
     {{"right", "near", "far"}}},
    // 2(B) with black children 1 and 3: the extra black climbs to the root.
    {"textbook_at_root",
     {"tree textbook", "insert 1 2 3 4", "remove 4"},
     "remove 1",
     {{"right", "black", "root"}}},
    // 2(B): 1(B); 3(B) with 4(R) above it: the successor 3 takes 2's place
    // and colour, and the red 4 takes the extra black.
    {"textbook_successor",
     {"tree textbook", "insert 1 2 3 4"},
     "remove 2",
     {{"successor", "3", "absorbed"}}},
    // 2(B): 3(B); 1(B) with 0(R) left of it: 0 takes 1's place.
    {"textbook_left_child",
     {"tree textbook", "insert 2 1 3 0"},
     "remove 1",
     {{"left", "0", "absorbed"}}},
    {"textbook_absent", {"tree textbook", "insert 2 1 3"}, "remove 9", {{"absent"}}},
    // Both trees: the quiz runs on the variant, then on the textbook tree.
    {"both_red_uncle",
     {"tree both", "insert 2 1 3"},
     "insert 4",
     {{"yes", "uncle", "ends", "no"}, {"uncle", "ends"}}},
    {"both_red_sibling",
     {"tree both", "insert 1 2 3 4 5 6"},
     "remove 1",
     {{"leaf", "no", "no"}, {"right", "red", "black", "absorbed"}}},
};

// What a whole quiz showed, its question blocks taken off.
struct QuizSeen {
    std::vector<std::string> verdicts;
    std::vector<std::string> steps; // with the headings of each tree's quiz
    std::vector<std::string> scores;
    std::vector<Waiting> asked;
    std::vector<std::vector<std::string>> pictures; // the tree drawn before each question
};

// A line of a tree's picture.
bool picture_line(const std::string& line) { return line.find("———") != std::string::npos; }

// Sorts one reply's lines; a question block (its prompt, its menu and how
// to answer) ends the reply while a question waits.
void take_output(const Result& result, QuizSeen& seen)
{
    std::vector<std::string> lines = lines_of(result.output);
    if (result.waiting.what == Awaiting::answer) {
        const std::size_t block = result.waiting.choices.size() + 2;
        ASSERT_GE(lines.size(), block);
        EXPECT_EQ(lines[lines.size() - block], result.waiting.question);
        lines.resize(lines.size() - block);
        // The picture of the tree as it stands comes right before it.
        std::size_t top = lines.size();
        while (top > 0 && picture_line(lines[top - 1])) {
            --top;
        }
        seen.pictures.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(top), lines.end());
        lines.resize(top);
    }
    for (const std::string& line : lines) {
        if (starts_with(line, "right") || starts_with(line, "wrong")) {
            seen.verdicts.push_back(line);
        } else if (starts_with(line, "score")) {
            seen.scores.push_back(line);
        } else if (!held(line)) {
            seen.steps.push_back(line);
        }
    }
}

// Runs the case's setup and command, then answers each question with
// `answer(index, waiting)` until the quiz is over.
template <typename Answer> QuizSeen run_quiz(Session& session, const PredictCase& c, Answer answer)
{
    run_lines(session, c.setup);
    session.run("predict on");
    QuizSeen seen;
    Result result = session.run(c.command);
    take_output(result, seen);
    while (result.waiting.what == Awaiting::answer && seen.asked.size() < 100) {
        seen.asked.push_back(result.waiting);
        const std::string line = answer(seen.asked.size() - 1, result.waiting);
        result = session.run(line);
        EXPECT_TRUE(result.errors.empty()) << line;
        EXPECT_FALSE(result.changed) << line;
        take_output(result, seen);
    }
    EXPECT_EQ(session.awaiting(), Awaiting::command);
    return seen;
}

// The trace `steps on` shows for the case's command.
std::vector<std::string> traced(const PredictCase& c)
{
    Session session(typed_options());
    run_lines(session, c.setup);
    session.run("steps on");
    std::vector<std::string> lines;
    for (const std::string& line : lines_of(session.run(c.command).output)) {
        if (!held(line)) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> all_answers(const PredictCase& c)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& tree : c.answers) {
        all.insert(all.end(), tree.begin(), tree.end());
    }
    return all;
}

// The score lines, `right(tree, answer)` telling how many of each tree's
// answers were right.
template <typename Right> std::vector<std::string> scores(const PredictCase& c, Right right)
{
    std::vector<std::string> lines;
    const std::vector<std::string> names{"variant", "textbook tree"};
    for (std::size_t tree = 0; tree < c.answers.size(); ++tree) {
        const std::size_t asked = c.answers[tree].size();
        std::size_t count = 0;
        for (std::size_t i = 0; i < asked; ++i) {
            count += right(tree, i) ? 1 : 0;
        }
        const std::string tree_name =
            c.answers.size() == 2 ? " on the " + names[tree] : std::string();
        lines.push_back("score" + tree_name + ": " + std::to_string(count) + " of " +
                        std::to_string(asked) + " right");
    }
    return lines;
}

// Another answer the question can read: another word of its menu, or
// another key.
std::string wrong_answer(const Waiting& waiting, const std::string& right)
{
    if (waiting.choices.empty()) {
        return std::to_string(std::stoi(right) + 1000);
    }
    for (const rbshell::Choice& choice : waiting.choices) {
        if (choice.word != right) {
            return choice.word;
        }
    }
    return right;
}

// The number of the menu entry the word names, as a learner may type it.
std::string number_of(const Waiting& waiting, const std::string& word)
{
    for (std::size_t i = 0; i < waiting.choices.size(); ++i) {
        if (waiting.choices[i].word == word) {
            return std::to_string(i + 1);
        }
    }
    return word; // a key
}

class QuizPredictions : public testing::TestWithParam<PredictCase> {};

TEST_P(QuizPredictions, RightAnswersShowEveryStepOnceAndAFullScore)
{
    const PredictCase& c = GetParam();
    const std::vector<std::string> answers = all_answers(c);
    Session session(typed_options());
    const QuizSeen seen =
        run_quiz(session, c, [&](std::size_t i, const Waiting&) { return answers.at(i); });
    EXPECT_EQ(seen.asked.size(), answers.size());
    EXPECT_EQ(seen.verdicts, std::vector<std::string>(answers.size(), "right"));
    EXPECT_EQ(seen.steps, traced(c));
    EXPECT_EQ(seen.scores, scores(c, [](std::size_t, std::size_t) { return true; }));
}

TEST_P(QuizPredictions, WrongAnswersAreToldWhyAndScoreNothing)
{
    const PredictCase& c = GetParam();
    const std::vector<std::string> answers = all_answers(c);
    Session session(typed_options());
    const QuizSeen seen = run_quiz(session, c, [&](std::size_t i, const Waiting& waiting) {
        return wrong_answer(waiting, answers.at(i));
    });
    ASSERT_EQ(seen.verdicts.size(), answers.size());
    for (const std::string& verdict : seen.verdicts) {
        EXPECT_TRUE(starts_with(verdict, "wrong: ") && verdict.size() > 20) << verdict;
    }
    EXPECT_EQ(seen.steps, traced(c));
    EXPECT_EQ(seen.scores, scores(c, [](std::size_t, std::size_t) { return false; }));
}

// Every other question right, by the number of its menu entry.
TEST_P(QuizPredictions, MixedAnswersAreCountedForEachTree)
{
    const PredictCase& c = GetParam();
    const std::vector<std::string> answers = all_answers(c);
    Session session(typed_options());
    const QuizSeen seen = run_quiz(session, c, [&](std::size_t i, const Waiting& waiting) {
        return i % 2 == 0 ? number_of(waiting, answers.at(i))
                          : wrong_answer(waiting, answers.at(i));
    });
    ASSERT_EQ(seen.verdicts.size(), answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        EXPECT_TRUE(starts_with(seen.verdicts[i], i % 2 == 0 ? "right" : "wrong: ")) << i;
    }
    const std::size_t first = c.answers.front().size();
    EXPECT_EQ(seen.scores, scores(c, [&](std::size_t tree, std::size_t i) {
                  return (tree == 0 ? i : first + i) % 2 == 0;
              }));
}

// The quiz leaves the trees as the plain command does, and undo takes the
// command back as any other.
TEST_P(QuizPredictions, TheTreesAreThePlainCommandsAndUndoTakesItBack)
{
    const PredictCase& c = GetParam();
    Session plain(quiet_options());
    run_lines(plain, c.setup);
    const std::string before = picture(plain.tree()) + picture(plain.textbook());
    const std::size_t depth = plain.undo_depth();
    plain.run(c.command);
    const std::vector<std::string> answers = all_answers(c);
    Session session(typed_options());
    run_quiz(session, c, [&](std::size_t i, const Waiting&) { return answers.at(i); });
    EXPECT_EQ(picture(session.tree()), picture(plain.tree()));
    EXPECT_EQ(picture(session.textbook()), picture(plain.textbook()));
    EXPECT_EQ(session.undo_depth(), plain.undo_depth());
    if (session.undo_depth() > depth) {
        session.run("undo");
        EXPECT_EQ(picture(session.tree()) + picture(session.textbook()), before);
    }
}

// The question waiting, for a front end that asks one at a time.
TEST_P(QuizPredictions, EachQuestionWaitsOnItsTree)
{
    const PredictCase& c = GetParam();
    const std::vector<std::string> answers = all_answers(c);
    Session session(typed_options());
    const QuizSeen seen =
        run_quiz(session, c, [&](std::size_t i, const Waiting&) { return answers.at(i); });
    ASSERT_EQ(seen.asked.size(), answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const bool on_textbook = c.setup.front() == "tree textbook" ||
                                 (c.answers.size() == 2 && i >= c.answers.front().size());
        EXPECT_EQ(seen.asked[i].tree, on_textbook ? TreeKind::textbook : TreeKind::variant) << i;
        EXPECT_FALSE(seen.asked[i].question.empty()) << i;
    }
}

// Each question says how many steps of its tree were shown before it: the
// step lines (indented) of that tree's quiz so far, counted from its
// heading when both trees are quizzed.
TEST_P(QuizPredictions, EachQuestionCountsTheStepsShownBeforeIt)
{
    const PredictCase& c = GetParam();
    const std::vector<std::string> answers = all_answers(c);
    Session session(typed_options());
    run_lines(session, c.setup);
    session.run("predict on");
    Result result = session.run(c.command);
    std::size_t shown = 0;
    for (std::size_t i = 0; result.waiting.what == Awaiting::answer && i < answers.size(); ++i) {
        std::vector<std::string> lines = lines_of(result.output);
        lines.resize(lines.size() - result.waiting.choices.size() - 2); // the question block
        for (const std::string& line : lines) {
            const bool step = starts_with(line, "  ") && !picture_line(line) &&
                              line.find("a red-black rule breaks here: ") == std::string::npos;
            shown = starts_with(line, "textbook: ") ? 0 : shown + (step ? 1 : 0);
        }
        EXPECT_EQ(result.waiting.step, shown) << i << ": " << result.waiting.question;
        result = session.run(answers[i]);
    }
    EXPECT_EQ(result.waiting.what, Awaiting::command);
}

// The node a question names: "pass 1 of 2 from 4", "the pass goes on from
// 4(R)", "remove 12", "which node takes the place of 12", "the extra black
// sits on 2(R)" or "on the empty place left of 2(B)".
std::string named_key(const std::string& question)
{
    for (const std::string before :
         {"left of ", "right of ", "from ", "remove ", "place of ", "sits on "}) {
        const std::size_t at = question.find(before);
        if (at != std::string::npos) {
            const std::size_t start = at + before.size();
            return question.substr(start, question.find_first_not_of("-0123456789", start) - start);
        }
    }
    return "";
}

// Each question comes after the tree as it stands when it is asked: for a
// question before the first step, the tree before the command; else the
// tree the trace keeps after the step before. The node it names is marked
// beside its tag, the only mark.
TEST_P(QuizPredictions, EachQuestionDrawsTheTreeAsItStandsWithItsNodeMarked)
{
    const PredictCase& c = GetParam();
    const std::vector<std::string> answers = all_answers(c);
    rbshell::Options kept = typed_options();
    kept.step_tree_limit = 1000;
    Session tracer(kept);
    run_lines(tracer, c.setup);
    std::array<std::vector<rbshell::TreeShape>, 2> trees{
        std::vector<rbshell::TreeShape>{rbshell::shape_of(tracer.tree().get_root())},
        std::vector<rbshell::TreeShape>{rbshell::shape_of(tracer.textbook().get_root())}};
    tracer.run("steps on");
    for (const rbshell::StepRecord& step : tracer.run(c.command).steps) {
        if (step.depth > 0) {
            ASSERT_TRUE(step.has_tree);
            trees.at(rbshell::index_of(step.which)).push_back(step.tree);
        }
    }
    Session session(typed_options());
    const QuizSeen seen =
        run_quiz(session, c, [&](std::size_t i, const Waiting&) { return answers.at(i); });
    ASSERT_EQ(seen.pictures.size(), seen.asked.size());
    for (std::size_t i = 0; i < seen.asked.size(); ++i) {
        const Waiting& asked = seen.asked[i];
        const rbshell::TreeShape& tree = trees.at(rbshell::index_of(asked.tree)).at(asked.step);
        std::vector<std::string> plain;
        std::vector<std::string> marked;
        // The words of the mark say what the prompt says.
        const std::string& prompt = asked.question;
        const std::string words = prompt.find("empty place left") != std::string::npos
                                      ? " <- the extra black sits on its empty left place"
                                  : prompt.find("empty place right") != std::string::npos
                                      ? " <- the extra black sits on its empty right place"
                                  : prompt.find("the extra black sits on") != std::string::npos
                                      ? " <- the extra black sits here"
                                      : " <- here";
        for (const std::string& line : seen.pictures[i]) {
            const std::size_t mark = line.find(" <- ");
            plain.push_back(line.substr(0, mark));
            if (mark != std::string::npos) {
                const std::size_t tag = line.rfind(' ', mark - 1) + 1;
                marked.push_back(line.substr(tag, line.find('(', tag) - tag));
                EXPECT_EQ(line.substr(mark), words) << prompt;
            }
        }
        EXPECT_EQ(plain, lines_of(rbshell::marked_picture(tree, {}))) << asked.question;
        const std::string key = named_key(asked.question);
        const bool held = std::any_of(tree.nodes.begin(), tree.nodes.end(), [&](const auto& node) {
            return std::to_string(node.key) == key;
        });
        // A key no node holds has no node to mark.
        EXPECT_EQ(marked, held ? std::vector<std::string>{key} : std::vector<std::string>{})
            << asked.question;
    }
}

// At answer>, print, check and report K show the tree the question is
// asked on, as it stands then (not the tree after the command), and are no
// answer: the same question waits. 2(B): 1(B); 6(R) with 7(B) and 3(B),
// 5(R) right of 3; 4 goes left of 5 and the inner child's rotation puts 5
// under 4.
TEST(Predict, PrintCheckAndReportShowTheTreeTheQuestionFinds)
{
    Session session(typed_options());
    run_lines(session, {"insert 1 2 3 6 7 5", "predict on", "insert 4", "yes"});
    const Result asked = session.run("inner");
    const std::string question = asked.waiting.question;
    ASSERT_EQ(question, "the pass goes on from 5(R): what does it do next?");
    const std::vector<std::string> lines = lines_of(asked.output);
    const auto first = std::find_if(lines.begin(), lines.end(), picture_line);
    const auto end = std::find_if_not(first, lines.end(), picture_line);
    std::string drawn;
    for (auto line = first; line != end; ++line) {
        drawn += *line + "\n";
    }
    const std::vector<std::pair<std::string, std::string>> shown{
        {"print", drawn},
        {"check", "root is black: yes\n"
                  "no red node has a red child: no, 1 pair: 4(R) above 5(R)\n"
                  "every path down meets as many black nodes: yes, 2\n"
                  "size 7, height 4, mean depth 1.86\n"},
        {"report 5", "Node:\n   Value: 5\n   Color: red\n   Parent: 4\n   Left Child: NULL\n"
                     "   Right Child: NULL\n"},
    };
    for (const auto& [line, output] : shown) {
        const Result result = session.run(line);
        EXPECT_EQ(result.output, output) << line;
        EXPECT_TRUE(result.errors.empty()) << line;
        EXPECT_EQ(result.waiting.question, question) << line;
    }
    EXPECT_EQ(session.run("report").errors,
              std::vector<std::string>{"report needs one key, such as report 5"});
    // Still the same question, and no answer counted yet.
    const Result answered = session.run("outer");
    EXPECT_EQ(lines_of(answered.output).front(), "right");
}

// Past the size a change draws, the quiz keeps no tree to show.
TEST(Predict, ALargeTreeIsNotDrawnAtAQuestion)
{
    Session session(typed_options());
    run_lines(session,
              {"insert 1.." + std::to_string(rbshell::AUTO_PICTURE_LIMIT + 1), "predict on"});
    const Result asked = session.run("insert 1000");
    ASSERT_EQ(asked.waiting.what, Awaiting::answer);
    EXPECT_EQ(asked.output.find("———"), std::string::npos);
    const Result print = session.run("print");
    EXPECT_EQ(print.errors,
              std::vector<std::string>{
                  "the quiz keeps the tree as each question finds it only up to " +
                  std::to_string(rbshell::AUTO_PICTURE_LIMIT) + " keys: answer, or stop"});
    EXPECT_EQ(print.waiting.question, asked.waiting.question);
}

// The quiz's own lines (its steps, questions, menus, verdicts and score)
// are fitted to the screen, as the shell's are; its pictures never are.
TEST(Predict, TheQuizsLinesFitTheScreenAndItsPicturesStandWhole)
{
    for (const std::size_t width : {std::size_t{30}, std::size_t{45}}) {
        rbshell::Options options = typed_options();
        options.width = width;
        Session session(options);
        run_lines(session, {"insert 1 2 3 6 7 5", "predict on"});
        std::string shown = session.run("insert 4").output;
        for (const char* answer : {"no", "uncle", "1"}) {
            shown += session.run(answer).output;
        }
        for (const std::string& line : lines_of(shown)) {
            if (!picture_line(line)) {
                EXPECT_LE(line.size(), width) << line;
            }
        }
        // The words are all there, in order, whatever the width.
        rbshell::Options wide = typed_options();
        wide.width = 1000;
        Session whole(wide);
        run_lines(whole, {"insert 1 2 3 6 7 5", "predict on"});
        std::string said = whole.run("insert 4").output;
        for (const char* answer : {"no", "uncle", "1"}) {
            said += whole.run(answer).output;
        }
        const auto words = [](const std::string& text) {
            std::vector<std::string> all;
            std::istringstream in(text);
            for (std::string word; in >> word;) {
                all.push_back(word);
            }
            return all;
        };
        EXPECT_EQ(words(shown), words(said));
    }
}

TEST(Predict, TheSessionSaysWhetherItPredicts)
{
    Session session(typed_options());
    EXPECT_FALSE(session.predicting());
    session.run("predict on");
    EXPECT_TRUE(session.predicting());
    session.run("insert 1 2"); // of two keys: no quiz
    session.run("undo");
    EXPECT_TRUE(session.predicting());
    session.run("predict off");
    EXPECT_FALSE(session.predicting());
}

INSTANTIATE_TEST_SUITE_P(Session, QuizPredictions, testing::ValuesIn(PREDICTIONS),
                         [](const testing::TestParamInfo<PredictCase>& info) {
                             return std::string(info.param.name);
                         });

const PredictCase& prediction(const std::string& name)
{
    for (const PredictCase& c : PREDICTIONS) {
        if (c.name == name) {
            return c;
        }
    }
    throw std::invalid_argument("no case " + name);
}

// Starts the case's quiz in `session` and returns the command's result.
Result start_quiz(Session& session, const PredictCase& c)
{
    run_lines(session, c.setup);
    session.run("predict on");
    return session.run(c.command);
}

TEST(Predict, TheFirstQuestionFollowsTheStepsBeforeIt)
{
    Session session(typed_options());
    const Result result = start_quiz(session, prediction("variant_red_uncle"));
    // The question comes after the tree as it stands, its node marked.
    EXPECT_EQ(result.output, "  linked 4 as the right child of 3, coloured red\n"
                             "        .——— 4(R) <- here\n"
                             "    .——— 3(R)\n"
                             "——— 2(B)\n"
                             "    `——— 1(R)\n"
                             "pass 1 of 2 from 4: does it change anything?\n"
                             "  1 yes: it recolours or rotates\n"
                             "  2 no: it changes nothing\n"
                             "answer 1 to 2, or yes, no\n");
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.waiting.what, Awaiting::answer);
    EXPECT_EQ(result.waiting.question, "pass 1 of 2 from 4: does it change anything?");
    ASSERT_EQ(result.waiting.choices.size(), 2U);
    EXPECT_EQ(result.waiting.choices[0].word, "yes");
    EXPECT_EQ(session.awaiting(), Awaiting::answer);
    // The command has run whole before the first question.
    EXPECT_EQ(picture(session.tree()), shell_test::reference_picture({2, 1, 3, 4}));
}

TEST(Predict, AWrongAnswerShowsTheStepWithItsReason)
{
    Session session(typed_options());
    start_quiz(session, prediction("variant_red_uncle"));
    EXPECT_EQ(session.run("no").output,
              "wrong: the parent 3(R) of 4 is red, so the pass has work to do\n"
              "  pass 1 of 2 from 4\n"
              "        .——— 4(R) <- here\n"
              "    .——— 3(R)\n"
              "——— 2(B)\n"
              "    `——— 1(R)\n"
              "the pass goes on from 4(R): what does it do next?\n"
              "  1 red uncle: recolour\n"
              "  2 inner child: rotate at the parent\n"
              "  3 outer child: recolour and rotate at the grandparent\n"
              "  4 the pass ends\n"
              "answer 1 to 4, or uncle, inner, outer, ends\n");
}

// What the command showed besides its steps would give answers away: the
// line for an absent key comes with the step that finds it absent, and the
// picture after the score. The line's heading heads the quiz.
TEST(Predict, WhatTheCommandShowedComesAfterTheScore)
{
    rbshell::Options options;
    options.captions = true;
    Session session(options);
    run_lines(session, {"insert 10 20 30 40 50 60", "predict on"});
    rbshell::RunOptions how;
    how.line_number = 3;
    const Result first = session.run("remove 25", how);
    EXPECT_EQ(first.output.find("Node does not exist"), std::string::npos);
    // The tree drawn is the tree before the command, not the one after it.
    EXPECT_NE(first.output.find(shell_test::reference_picture({10, 20, 30, 40, 50, 60})),
              std::string::npos);
    EXPECT_EQ(lines_of(first.output).at(0), "line 3, remove 25:");
    EXPECT_EQ(lines_of(first.output).at(1), "remove 25");
    EXPECT_EQ(first.output.find("line 3", 1), std::string::npos);
    EXPECT_EQ(lines_of(session.run("absent").output).at(2), "Node does not exist in the tree");
    std::string last;
    for (const char* answer : {"yes", "inner", "ends", "no", "no"}) {
        last = session.run(answer).output;
    }
    EXPECT_EQ(last, "answer: no\n"
                    "right\n"
                    "  pass 3 of 3 from 20: changes nothing\n"
                    "score: 6 of 6 right\n" +
                        shell_test::reference_picture({10, 20, 30, 40, 50, 60}, {25}));
}

TEST(Predict, UnreadableAnswersAreErrorsAndAskAgain)
{
    Session session(typed_options());
    start_quiz(session, prediction("variant_successor"));
    rbshell::RunOptions how;
    how.line_number = 7;
    // (the line, the message, the question that waits after it)
    const std::vector<std::vector<std::string>> unreadable{
        {"leaves", "expected 1 to 4, or leaf, left, successor, absent, or stop; found \"leaves\"",
         "remove 12: how is it taken out?"},
        {"5", "expected 1 to 4, or leaf, left, successor, absent, or stop; found \"5\"",
         "remove 12: how is it taken out?"},
        {"3", "", "which node takes the place of 12?"}, // read, and right
        {"undo", "expected the key of a node, such as 7, or stop; found \"undo\"",
         "which node takes the place of 12?"},
        {"clear", "expected the key of a node, such as 7, or stop; found \"clear\"",
         "which node takes the place of 12?"},
    };
    for (const std::vector<std::string>& line : unreadable) {
        const Result result = session.run(line[0], how);
        if (line[1].empty()) {
            EXPECT_TRUE(result.errors.empty());
            EXPECT_EQ(result.output.rfind("right\n", 0), 0U);
        } else {
            EXPECT_EQ(result.errors, std::vector<std::string>{"line 7: " + line[1]});
            EXPECT_EQ(result.output, "");
        }
        EXPECT_EQ(result.waiting.question, line[2]) << line[0];
    }
    // Blank lines and comments are no answers; a comment after one is passed over.
    for (const char* line : {"", "   ", "# the successor's key"}) {
        const Result result = session.run(line);
        EXPECT_TRUE(result.errors.empty() && result.output.empty()) << line;
    }
    EXPECT_EQ(session.run("15  # the leftmost of the right subtree").output.rfind("right\n", 0),
              0U);
}

// A third unreadable answer in a row counts as wrong, and the quiz goes on.
TEST(Predict, ThreeUnreadableAnswersInARowCountAsWrong)
{
    Session session(typed_options());
    start_quiz(session, prediction("variant_leaf"));
    session.run("maybe");
    session.run("perhaps");
    const Result third = session.run("dunno");
    EXPECT_TRUE(third.errors.empty());
    EXPECT_EQ(third.output.rfind("wrong, as 3 answers in a row could not be read: 1 has no "
                                 "children, so it is cut off its parent 2\n",
                                 0),
              0U);
    EXPECT_EQ(third.waiting.question, "pass 1 of 2 from 2: does it change anything?");
}

TEST(Predict, HelpShowsHowAQuizGoesAndCountsForNothing)
{
    Session session(typed_options());
    start_quiz(session, prediction("variant_leaf"));
    const Result help = session.run("help");
    EXPECT_EQ(help.output, rbshell::help_text(rbshell::HelpTopic::predict));
    EXPECT_TRUE(help.errors.empty());
    EXPECT_EQ(help.waiting.question, "remove 1: how is it taken out?");
    EXPECT_EQ(session.run("leaf").output.rfind("right\n", 0), 0U);
}

TEST(Predict, StopShowsTheRestAndTheScoreOfWhatWasAnswered)
{
    Session session(typed_options());
    start_quiz(session, prediction("both_red_uncle"));
    session.run("yes");
    const Result stopped = session.run("STOP");
    EXPECT_EQ(stopped.output,
              "stopped: the rest of the steps, and the score of what was answered\n"
              "    the parent 3(R) and the uncle 1(R) are red: both made black, "
              "the grandparent 2 made red; the pass goes on from the grandparent\n"
              "    the root 2 made black\n"
              "  pass 2 of 2 from 4: changes nothing\n"
              "score on the variant: 1 of 1 right; 3 questions not answered\n"
              "textbook: insert 4\n"
              "  linked 4 as the right child of 3, coloured red\n"
              "    the parent 3(R) and the uncle 1(R) are red: both made black, "
              "the grandparent 2 made red; the fix-up goes on from the grandparent\n"
              "    the root 2 made black\n"
              "score on the textbook tree: 0 of 0 right; 2 questions not "
              "answered\n");
    EXPECT_EQ(stopped.waiting.what, Awaiting::command);
    EXPECT_EQ(session.run("stop").errors, // a command again
              std::vector<std::string>{"unknown command \"stop\" (the nearest: \"steps\"); type "
                                       "help for the commands"});
}

// Ctrl-C at the answer's prompt, or the input's end: the quiz stops as
// `stop` stops it, and what the command showed follows.
TEST(Predict, AbandonedQuizzesShowTheRestAndWhatWasHeld)
{
    for (const Abandon why : {Abandon::interrupted, Abandon::input_ended}) {
        rbshell::Options wide;
        wide.width = 1000; // the lines whole, as they are written
        Session session{wide};
        run_lines(session, {"insert 2 1 3", "predict on", "insert 4"});
        session.run("yes");
        Result result;
        session.abandon(result, why);
        const std::string said = why == Abandon::interrupted ? "interrupted" : "the input ended";
        EXPECT_EQ(result.output,
                  said +
                      ": the quiz stops; the rest of the steps, and the score of what was "
                      "answered\n"
                      "    the parent 3(R) and the uncle 1(R) are red: both made black, the "
                      "grandparent 2 made red; the pass goes on from the grandparent\n"
                      "    the root 2 made black\n"
                      "  pass 2 of 2 from 4: changes nothing\n"
                      "score: 1 of 1 right; 3 questions not answered\n" +
                      shell_test::reference_picture({2, 1, 3, 4}));
        EXPECT_EQ(session.awaiting(), Awaiting::command);
        // Nothing waits now: breaking off again shows nothing.
        session.abandon(result, why);
        EXPECT_EQ(result.output, "");
    }
}

// Only the word quit stops a quiz: a longer word that starts with it is an
// answer that cannot be read.
TEST(Predict, OnlyQuitItselfStopsTheQuiz)
{
    Session session(typed_options());
    start_quiz(session, prediction("variant_leaf"));
    for (const char* word : {"quitter", "helpful"}) {
        const Result result = session.run(word);
        EXPECT_FALSE(result.quit) << word;
        EXPECT_EQ(result.errors.size(), 1U) << word;
        EXPECT_EQ(result.waiting.what, Awaiting::answer) << word;
    }
}

TEST(Predict, QuitStopsTheQuizAndLeaves)
{
    Session session(typed_options());
    start_quiz(session, prediction("variant_leaf"));
    const Result result = session.run("quit");
    EXPECT_TRUE(result.quit);
    EXPECT_EQ(first_line(result.output),
              "quit: the quiz stops; the rest of the steps, and the score of what was answered");
    EXPECT_EQ(last_line(result.output), "score: 0 of 0 right; 3 questions not answered");
}

// In a script the lines are not shown: each answer is, before its verdict,
// and each quiz is headed with its command.
TEST(Predict, AScriptShowsEachAnswer)
{
    Session session(quiet_options());
    const Result first = start_quiz(session, prediction("variant_leaf"));
    EXPECT_EQ(first_line(first.output), "remove 1");
    EXPECT_EQ(session.run("  Leaf  ").output.rfind("answer: Leaf\nright\n", 0), 0U);
    EXPECT_EQ(session.run("1").output.rfind("answer: 1\nwrong: ", 0), 0U);
}

TEST(Predict, OnlyCommandsOfOneKeyAreQuizzed)
{
    Session session(quiet_options());
    session.run("predict on");
    for (const char* line : {"insert 1 2", "insert 3..4", "random 3 1", "remove 5 6"}) {
        const Result result = session.run(line);
        EXPECT_EQ(result.waiting.what, Awaiting::command) << line;
        EXPECT_TRUE(result.errors.empty()) << line;
        EXPECT_EQ(first_line(result.output),
                  "predict asks about one key at a time: this command ran without questions")
            << line;
    }
    const Result undone = session.run("undo");
    EXPECT_EQ(undone.waiting.what, Awaiting::command);
    EXPECT_EQ(undone.output.find("predict asks"), std::string::npos);
    EXPECT_EQ(session.run("insert 9").waiting.what, Awaiting::answer);
    session.run("stop");
    EXPECT_EQ(session.run("predict off").output, "predict off: insert and remove ask nothing\n");
    EXPECT_EQ(session.run("insert 10").waiting.what, Awaiting::command);
    EXPECT_EQ(session.run("predict").errors, std::vector<std::string>{"predict needs on or off"});
    EXPECT_EQ(session.run("predict maybe").errors,
              std::vector<std::string>{"predict takes on or off, found \"maybe\""});
}

// With steps on too, the quiz shows each step once, and the trace none.
TEST(Predict, StepsOnShowEachStepOnce)
{
    Session session(typed_options());
    session.run("steps on");
    const PredictCase& c = prediction("variant_red_uncle");
    const QuizSeen seen = run_quiz(
        session, c, [&](std::size_t i, const Waiting&) { return c.answers.front().at(i); });
    EXPECT_EQ(seen.steps, traced(c));
}

// `help predict` and `help try` each tell in one short paragraph how the
// quiz or the try goes, in the words its lines take.
TEST(Help, PredictAndTryEachHaveAParagraph)
{
    Session session;
    const std::vector<std::pair<std::string, std::vector<std::string>>> topics{
        {"help predict",
         {"predict on", "number or the first word", "stop", "Right:", "wrong:", "score",
          "tree both", "Ctrl-C", "undo", "script"}},
        {"help try",
         {"try insert K", "try remove K", "rotate left K", "rotate right K", "colour K red|black",
          "back", "print, check,", "report K and help show your tree", "done keep", "undo",
          "Ctrl-C", "tree both"}},
    };
    for (const auto& [line, words] : topics) {
        const Result result = session.run(line);
        EXPECT_TRUE(result.errors.empty()) << line;
        const std::vector<std::string> lines = lines_of(result.output);
        EXPECT_LE(lines.size(), 12U) << line;
        for (const std::string& text : lines) {
            EXPECT_LT(text.size(), 80U) << text;
        }
        for (const std::string& word : words) {
            EXPECT_NE(result.output.find(word), std::string::npos) << line << ": " << word;
        }
    }
    EXPECT_EQ(session.run("help me").errors,
              std::vector<std::string>{
                  "help takes predict, try, exercise, export or nothing, found \"me\""});
}

// ---------------------------------------------------------------------------
// Tries

struct RepairCase {
    const char* name;
    std::vector<std::string> setup; // lines run first, `tree` lines among them
    std::string attempt;            // the try
    std::vector<std::string> moves; // the algorithm's own moves, worked out by hand
};

void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.name; }

const std::vector<RepairCase> REPAIRS{
    // 5(B) with 3(R) below; 4 goes right of 3: inner, then outer child.
    {"variant_inner_outer",
     {"insert 5 3"},
     "try insert 4",
     {"rotate left 3", "colour 4 black", "colour 5 red", "rotate right 5"}},
    // 2(B) with red children 1 and 3; 4 right of 3: the red uncle, and the
    // root made red goes back to black.
    {"variant_red_uncle", {"insert 2 1 3"}, "try insert 4", {"colour 3 black", "colour 1 black"}},
    // 2(B): 1(B); 4(R) with 3(B) and 5(B) (6(R) above it). 5 goes, its
    // successor 6 takes its place, red under the red 4: outer child.
    {"variant_removal_pass",
     {"insert 1 2 3 4 5 6"},
     "try remove 5",
     {"colour 4 black", "colour 2 red", "rotate left 2"}},
    // 12(B): 9(B) (10(R)) and 15(B) (28(R)): the successor 15 takes the root.
    {"variant_nothing_to_do", {"insert 9 12 15 28 10"}, "try remove 12", {}},
    {"textbook_inner_outer",
     {"tree textbook", "insert 5 3"},
     "try insert 4",
     {"rotate left 3", "color 4 black", "colour 5 red", "rotate right 5"}},
    // 2(B): 1(B); 4(B) with 3(R) below it. The leaf 1 goes: near, then far.
    {"textbook_near_far",
     {"tree textbook", "insert 1 2 4 3"},
     "try remove 1",
     {"rotate right 4", "rotate left 2", "colour 3 black"}},
    // 2(B): 1(B); 4(R) with 3(B) and 5(B) (6(R)): red sibling, then black
    // children, and the red 2 absorbs the extra black.
    {"textbook_red_sibling",
     {"tree textbook", "insert 1 2 3 4 5 6"},
     "try remove 1",
     {"colour 4 black", "colour 2 red", "rotate left 2", "colour 3 red", "colour 2 black"}},
};

std::string both_pictures(const Session& session)
{
    return picture(session.tree()) + "|" + picture(session.textbook());
}

// The command a try tries, as a plain line: "try insert 4" -> "insert 4".
std::string plain_line(const std::string& attempt) { return attempt.substr(4); }

// A session after the case's setup, and the same after the plain command.
struct Sessions {
    Session tried{typed_options()};
    Session plain{typed_options()};
    std::string before;

    explicit Sessions(const RepairCase& c)
    {
        run_lines(tried, c.setup);
        run_lines(plain, c.setup);
        before = both_pictures(tried);
        plain.run(plain_line(c.attempt));
    }
};

class TryRepairs : public testing::TestWithParam<RepairCase> {};

TEST_P(TryRepairs, TheAlgorithmsOwnMovesAreRightAndDoneIsThePlainCommand)
{
    const RepairCase& c = GetParam();
    for (const char* done : {"done", "done keep"}) {
        Sessions s(c);
        const std::size_t depth = s.tried.undo_depth();
        const Result started = s.tried.run(c.attempt);
        EXPECT_TRUE(started.errors.empty());
        EXPECT_EQ(started.waiting.what, Awaiting::move);
        EXPECT_EQ(started.waiting.operation, plain_line(c.attempt));
        for (const std::string& move : c.moves) {
            const Result moved = s.tried.run(move);
            EXPECT_TRUE(moved.errors.empty()) << move;
            EXPECT_EQ(moved.waiting.what, Awaiting::move);
        }
        // Meanwhile the session's own trees are as before the try.
        EXPECT_EQ(s.tried.undo_depth(), depth);
        const Result finished = s.tried.run(done);
        const std::string name =
            c.setup.front() == "tree textbook" ? "the textbook tree" : "the variant's tree";
        EXPECT_EQ(first_line(finished.output), "right: the same shape and colours as " + name);
        EXPECT_TRUE(finished.changed);
        EXPECT_EQ(finished.waiting.what, Awaiting::command);
        EXPECT_EQ(both_pictures(s.tried), both_pictures(s.plain)) << done;
        EXPECT_EQ(s.tried.undo_depth(), depth + 1);
        s.tried.run("undo");
        EXPECT_EQ(both_pictures(s.tried), s.before) << done;
    }
}

// The learner's tree, as print shows it during a try.
std::string learners_picture(const Session& session)
{
    return session.waiting().tree == TreeKind::variant ? picture(session.tree())
                                                       : picture(session.textbook());
}

TEST_P(TryRepairs, BackTakesEveryMoveBackInTurn)
{
    const RepairCase& c = GetParam();
    Sessions s(c);
    s.tried.run(c.attempt);
    std::vector<std::string> pictures{learners_picture(s.tried)};
    for (const std::string& move : c.moves) {
        s.tried.run(move);
        pictures.push_back(learners_picture(s.tried));
    }
    for (std::size_t left = c.moves.size(); left > 0; --left) {
        EXPECT_EQ(s.tried.waiting().moves, left);
        const Result back = s.tried.run("back");
        EXPECT_TRUE(starts_with(back.output, "took back: ")) << back.output;
        pictures.pop_back();
        EXPECT_EQ(learners_picture(s.tried), pictures.back()) << left;
    }
    EXPECT_EQ(s.tried.run("back").errors, std::vector<std::string>{"no move to take back"});
    EXPECT_EQ(s.tried.waiting().what, Awaiting::move);
}

INSTANTIATE_TEST_SUITE_P(Session, TryRepairs, testing::ValuesIn(REPAIRS),
                         [](const testing::TestParamInfo<RepairCase>& info) {
                             return std::string(info.param.name);
                         });

// In a script, the line's heading heads what it shows, the learner's tree
// below.
TEST(Try, StartsRightAfterTheNodeIsLinkedInAndShowsTheTree)
{
    rbshell::Options options;
    options.captions = true;
    options.width = typed_options().width;
    Session session(options);
    session.run("insert 5 3");
    rbshell::RunOptions how;
    how.line_number = 2;
    const Result started = session.run("try insert 4", how);
    EXPECT_EQ(started.output, "line 2, try insert 4:\n"
                              "insert 4: linked 4 as the right child of 3, coloured red\n"
                              "your turn: rotate left K, rotate right K, colour K red|black, "
                              "back, done, or done keep to go on from your tree\n"
                              "——— 5(B)\n"
                              "   |    .——— 4(R)\n"
                              "    `——— 3(R)\n");
    EXPECT_FALSE(started.changed);
    EXPECT_EQ(started.waiting.moves, 0U);
    // The learner's tree is what the session shows; its size is the tree's before the try.
    EXPECT_EQ(session.shape().nodes.size(), 3U);
    EXPECT_EQ(session.size(), 2U);
    how.line_number = 3;
    EXPECT_EQ(session.run("rotate left 3", how).output,
              "line 3, rotate left 3:\n"
              "rotated left at 3: 4 rises into its place\n"
              "——— 5(B)\n"
              "    `——— 4(R)\n"
              "        `——— 3(R)\n");
}

// A textbook removal's try says where the extra black sits as it starts,
// and marks it on the learner's tree, for the front ends too, until the
// first move. 2(B): 1(B); 4(R) with 3(B) and 5(B), 6(R) above 5.
TEST(Try, TheExtraBlackIsToldAndMarkedAsATryStarts)
{
    rbshell::Options options;
    options.captions = true;
    options.width = typed_options().width;
    Session session(options);
    run_lines(session, {"tree textbook", "insert 1 2 3 4 5 6"});
    rbshell::RunOptions how;
    how.line_number = 3;
    const Result started = session.run("try remove 1", how);
    EXPECT_EQ(started.output, "line 3, try remove 1:\n"
                              "remove 1: the leaf 1 is cut off its parent 2\n"
                              "the extra black sits on the empty place left of 2(B)\n"
                              "your turn: rotate left K, rotate right K, colour K red|black, "
                              "back, done, or done keep to go on from your tree\n"
                              "            .——— 6(R)\n"
                              "        .——— 5(B)\n"
                              "    .——— 4(R)\n"
                              "   |    `——— 3(B)\n"
                              "——— 2(B) <- the extra black sits on its empty left place\n");
    ASSERT_EQ(started.waiting.marks.size(), 1U);
    EXPECT_EQ(started.waiting.marks[0].kind, rbshell::PictureMark::Kind::extra_black_left);
    EXPECT_EQ(started.waiting.marks[0].position, 0); // 2, the least key left
    const Result moved = session.run("colour 4 black");
    EXPECT_EQ(moved.output.find(" <- "), std::string::npos);
    EXPECT_TRUE(moved.waiting.marks.empty());
    // A red node taken out leaves no extra black to tell of.
    session.run("done");
    EXPECT_EQ(lines_of(session.run("try remove 6").output).at(1),
              "your turn: rotate left K, rotate right K, colour K red|black, back, done, or "
              "done keep to go on from your tree");
}

// done keep keeps the learner's moves, not a copy of the tree: however
// large the tree, each try kept adds what its moves and its key wrote.
TEST(Try, DoneKeepKeepsTheMovesNotTheTree)
{
    Session session(quiet_options());
    session.run("random 100000 1");
    const std::string built = picture(session.tree()) + picture(session.textbook());
    const std::size_t before = session.undo_bytes();
    for (int i = 0; i < 30; ++i) {
        const std::string key = std::to_string(-1 - i);
        session.run("try insert " + key);
        session.run("colour " + key + " black");
        ASSERT_TRUE(session.run("done keep").changed) << i;
    }
    EXPECT_EQ(session.undo_depth(), 31U);
    EXPECT_LT(session.undo_bytes() - before, 30U * 2048U);
    for (int i = 0; i < 30; ++i) {
        session.run("undo");
    }
    EXPECT_EQ(picture(session.tree()) + picture(session.textbook()), built);
}

// The learner's tree is drawn as a change would draw a tree of its size:
// the only node taken out leaves it empty, and one past the picture's limit
// is not drawn after a move.
TEST(Try, TheLearnersTreeIsDrawnByItsOwnSize)
{
    rbshell::Options drawn;
    drawn.echoed = true;
    Session session(drawn);
    session.run("insert 5");
    EXPECT_EQ(last_line(session.run("try remove 5").output), "the tree is empty");
    session.run("quit");

    Session large(drawn);
    large.run("insert 1.." + std::to_string(rbshell::AUTO_PICTURE_LIMIT));
    large.run("try insert " + std::to_string(rbshell::AUTO_PICTURE_LIMIT + 1));
    const Result moved = large.run("rotate left 64");
    EXPECT_TRUE(moved.errors.empty());
    EXPECT_EQ(moved.output.find("———"), std::string::npos) << moved.output;
}

TEST(Try, AWrongRotationNamesTheFirstDifferenceAndTheSteps)
{
    Session session(typed_options());
    run_lines(session, {"insert 5 3", "try insert 4", "rotate right 5"});
    const Result done = session.run("done");
    EXPECT_EQ(done.output, "not the variant's tree: the first node that differs, level by level "
                           "from the root: 4, the root and black in the variant's tree, is the "
                           "left child of 5 and red in yours\n"
                           "your first move, rotate right 5, does not follow the variant's "
                           "repair: there it does rotate left 3\n"
                           "the steps that make the variant's tree:\n"
                           "  linked 4 as the right child of 3, coloured red\n"
                           "  pass 1 of 2 from 4\n"
                           "  4(R) is an inner child of 3(R); the uncle is absent, so black: "
                           "rotate at the parent, and the pass goes on from the old parent 3, "
                           "now below 4\n"
                           "  rotate left at 3, which goes down under its right child 4\n"
                           "  3(R) is an outer child of 4(R); the uncle is absent, so black: the "
                           "parent 4 made black, the grandparent 5 made red, rotate at the "
                           "grandparent\n"
                           "  rotate right at 5, which goes down under its left child 4\n"
                           "  pass 2 of 2 from 4: changes nothing\n"
                           "your tree is not a valid red-black tree: the root 3(R) is red; "
                           "paths down meet from 1 to 2 black nodes\n"
                           "going on from the variant's tree\n");
    EXPECT_EQ(picture(session.tree()), shell_test::reference_picture({5, 3, 4}));
}

TEST(Try, AMissingRecolourIsToldAndTheTextbooksRulesNamed)
{
    Session session(typed_options());
    run_lines(session,
              {"tree textbook", "insert 5 3", "try insert 4", "rotate left 3", "rotate right 5"});
    const std::vector<std::string> said = lines_of(session.run("done").output);
    ASSERT_GE(said.size(), 2U);
    EXPECT_EQ(said.front(), "not the textbook tree: the first node that differs, level by level "
                            "from the root: 4, the root and black in the textbook tree, is the "
                            "root and red in yours");
    EXPECT_EQ(said.at(said.size() - 2),
              "your tree is not a valid red-black tree: the root 4(R) is red; 4(R) has a red "
              "child 3(R); paths down meet from 1 to 2 black nodes");
    EXPECT_EQ(said.back(), "going on from the textbook tree");
    EXPECT_EQ(rule_fault(session.textbook().get_root()), "");
}

TEST(Try, AMoveThatCannotBeMadeIsAnErrorAndChangesNothing)
{
    Session session(typed_options());
    run_lines(session, {"insert 5 3", "try insert 4"});
    const std::string before = picture(session.tree());
    rbshell::RunOptions how;
    how.line_number = 3;
    const std::vector<std::pair<std::string, std::string>> refused{
        {"rotate left 4", "4 has no right child: a left rotation at 4 needs one"},
        {"rotate right 3", "3 has no left child: a right rotation at 3 needs one"},
        {"colour 9 red", "no node holds 9"},
        {"colour 4 red", "4 is already red"},
        {"rotate sideways 4", "expected left or right after rotate, found \"sideways\""},
        {"spin 4", "expected rotate left K, rotate right K, colour K red|black, back, done or "
                   "done keep, found \"spin\""},
        {"report", "report needs one key, such as report 5"},
        {"back", "no move to take back"},
    };
    for (const auto& [line, message] : refused) {
        const Result result = session.run(line, how);
        EXPECT_EQ(result.errors, std::vector<std::string>{"line 3: " + message}) << line;
        EXPECT_EQ(result.output, "") << line;
        EXPECT_EQ(picture(session.tree()), before) << line;
        EXPECT_EQ(result.waiting.what, Awaiting::move) << line;
    }
}

// Nothing but the try's own lines changes the tree during a try: every
// other command gets a message naming what a try takes, and changes nothing.
TEST(Try, OtherCommandsAreRefusedWithWhatATryTakes)
{
    Session session(typed_options());
    run_lines(session, {"insert 5 3", "try insert 4", "rotate left 3"});
    const std::string learners = picture(session.tree());
    const std::string textbook = picture(session.textbook());
    for (const char* line : {"insert 9", "remove 5", "undo", "clear", "random 3", "steps on",
                             "predict on", "tree textbook", "try insert 7"}) {
        const Result result = session.run(line);
        const std::string verb = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(result.errors,
                  std::vector<std::string>{
                      "during try insert 4 the tree is yours to repair: rotate left K, rotate "
                      "right K, colour K red|black, back, done or done keep; print, check, "
                      "report K and help show it, quit gives the try up; found \"" +
                      verb + "\""})
            << line;
        EXPECT_EQ(picture(session.tree()), learners) << line;
        EXPECT_EQ(picture(session.textbook()), textbook) << line;
        EXPECT_EQ(session.undo_depth(), 1U) << line;
    }
    EXPECT_FALSE(session.steps_on());
    EXPECT_EQ(session.shown(), rbshell::Shown::variant);
}

TEST(Try, PrintCheckAndReportShowTheLearnersTree)
{
    Session session(quiet_options());
    run_lines(session, {"insert 5 3", "try insert 4", "rotate left 3"});
    EXPECT_EQ(session.run("print").output, "——— 5(B)\n"
                                           "    `——— 4(R)\n"
                                           "        `——— 3(R)\n");
    EXPECT_EQ(session.run("check").output,
              "root is black: yes\n"
              "no red node has a red child: no, 1 pair: 4(R) above 3(R)\n"
              "every path down meets as many black nodes: yes, 1\n"
              "size 3, height 2, mean depth 1.00\n");
    EXPECT_EQ(session.run("report 4").output, "Node:\n"
                                              "   Value: 4\n"
                                              "   Color: red\n"
                                              "   Parent: 5\n"
                                              "   Left Child: 3\n"
                                              "   Right Child: NULL\n");
    EXPECT_EQ(session.run("report 9").output, "no node holds 9\n");
    EXPECT_EQ(session.run("help try").output, rbshell::help_text(rbshell::HelpTopic::attempt));
    EXPECT_EQ(session.run("# a comment").output, "");
    EXPECT_EQ(session.awaiting(), Awaiting::move);
}

// done keep: the learner's tree takes the tried tree's place, the other
// tree takes the plain command, and undo goes back to the tree before the
// try and, after a later command, to the learner's tree.
TEST(Try, DoneKeepGoesOnFromTheLearnersTreeAndUndoKnowsIt)
{
    Session session(typed_options());
    run_lines(session, {"insert 5 3", "try insert 4", "colour 3 black"});
    const std::string learners = picture(session.tree());
    const Result kept = session.run("done keep");
    EXPECT_EQ(last_line(kept.output), "going on from your tree");
    EXPECT_TRUE(kept.changed);
    EXPECT_EQ(picture(session.tree()), learners);
    Textbook textbook;
    insert_keys(textbook, {5, 3, 4});
    EXPECT_EQ(picture(session.textbook()), picture(textbook));
    session.run("insert 9");
    EXPECT_EQ(session.undo_depth(), 3U);
    EXPECT_EQ(session.run("undo").output, "undone; 2 more can be undone\n");
    EXPECT_EQ(picture(session.tree()), learners);
    EXPECT_EQ(picture(session.textbook()), picture(textbook));
    session.run("undo");
    EXPECT_EQ(picture(session.tree()), shell_test::reference_picture({5, 3}));
    EXPECT_EQ(session.run("undo").output, "undone; 0 more can be undone\n");
    EXPECT_EQ(session.size(), 0U);
}

// A learner's textbook tree kept is the textbook tree from then on, rules
// broken or not; its later operations run on it as on any tree.
TEST(Try, ALearnersTextbookTreeKeptTakesLaterCommands)
{
    Session session(typed_options());
    run_lines(session,
              {"tree textbook", "insert 5 3", "try insert 4", "done keep", "insert 6", "remove 3"});
    EXPECT_EQ(link_fault(session.textbook()), "");
    EXPECT_EQ(in_order(session.textbook()), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(in_order(session.tree()), (std::vector<int>{4, 5, 6}));
}

TEST(Try, IsRefusedWhereThereIsNothingToTry)
{
    Session session(typed_options());
    session.run("insert 10 20 30 40 50 60");
    const std::vector<std::pair<std::string, std::string>> refused{
        {"try remove 25", "no node holds 25: there is nothing to repair"},
        {"try", "try needs insert K or remove K, such as try insert 5"},
        {"try print", "try takes insert K or remove K, found \"print\""},
        {"try insert", "try insert needs one key, such as try insert 5"},
        {"try insert 1..3", "expected a key (a whole decimal number such as 42 or -7), found "
                            "\"1..3\""},
        {"try remove 10 20", "try takes one key, found a second: \"20\""},
        {"rotate left 20", "unknown command \"rotate\": rotate, colour, back and done are the "
                           "moves of a try, which try insert K or try remove K starts (to take "
                           "back a command: undo)"},
        {"done", "unknown command \"done\": rotate, colour, back and done are the moves of a "
                 "try, which try insert K or try remove K starts (to take back a command: "
                 "undo)"},
    };
    const std::string before = both_pictures(session);
    for (const auto& [line, message] : refused) {
        const Result result = session.run(line);
        EXPECT_EQ(result.errors, std::vector<std::string>{message}) << line;
        EXPECT_EQ(result.waiting.what, Awaiting::command) << line;
        EXPECT_EQ(both_pictures(session), before) << line;
    }
    session.run("tree both");
    EXPECT_EQ(session.run("try insert 5").errors,
              std::vector<std::string>{"try repairs one tree at a time: choose it first with "
                                       "tree variant or tree textbook"});
}

// Ctrl-C at a try's prompt, quit, or the input's end give the try up: the
// trees and the undo history are as before it.
TEST(Try, GivingUpLeavesTheTreeAsItWas)
{
    const std::vector<std::pair<std::string, std::string>> endings{
        {"interrupted", "interrupted: try remove 1 is given up; the tree is as it was before "
                        "it\n"},
        {"input ended", "the input ended: try remove 1 is given up; the tree is as it was "
                        "before it\n"},
        {"quit", "quit: try remove 1 is given up; the tree is as it was before it\n"}};
    for (const auto& [ending, said] : endings) {
        Session session(typed_options());
        run_lines(session, {"tree textbook", "insert 1 2 4 3"});
        const std::string before = both_pictures(session);
        run_lines(session, {"try remove 1", "rotate right 4"});
        Result result;
        if (ending == "quit") {
            result = session.run("quit");
            EXPECT_TRUE(result.quit);
        } else {
            session.abandon(result,
                            ending == "interrupted" ? Abandon::interrupted : Abandon::input_ended);
        }
        EXPECT_EQ(result.output, said) << ending;
        EXPECT_EQ(session.awaiting(), Awaiting::command) << ending;
        EXPECT_EQ(both_pictures(session), before) << ending;
        EXPECT_EQ(session.undo_depth(), 1U) << ending;
    }
}

// The verdict tells the steps: done shows no trace with steps on, and a
// try asks nothing with predict on.
TEST(Try, DoneShowsNoTraceAndATryAsksNothing)
{
    Session session(typed_options());
    run_lines(session, {"insert 5 3", "steps on", "predict on"});
    const Result started = session.run("try insert 4");
    EXPECT_EQ(started.waiting.what, Awaiting::move);
    const Result done = session.run("done");
    EXPECT_EQ(done.output.find("pass 2 of 2"), done.output.rfind("pass 2 of 2"));
    EXPECT_EQ(done.waiting.what, Awaiting::command);
    EXPECT_EQ(done.output.find("answer 1 to"), std::string::npos);
}

} // namespace
