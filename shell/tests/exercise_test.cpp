// Exercises: every case's instances meet it, as the trees' own trace tells
// them, for many seeds; an instance replays from its replay line; the
// grading is the quiz's and the try's own; the record counts each case's
// attempts, and reads back what it writes, and no damaged text.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "exercise/cases.h"
#include "exercise/exercise_text.h"
#include "exercise/instance.h"
#include "exercise/progress.h"
#include "exercise_support.h"
#include "session/session.h"
#include "tree_check.h"

namespace {

using exercise_test::line_after;
using exercise_test::quiet;
using exercise_test::right_answers;
using exercise_test::run_all;
using exercise_test::split_lines;
using rbshell::Awaiting;
using rbshell::Grade;
using rbshell::Session;
using rbshell::TreeKind;

using Lines = std::vector<std::string>;

// The trace's lines, without their indentation.
Lines trace_of(const rbshell::Instance& instance)
{
    Session session(quiet());
    run_all(session, rbshell::building_lines(instance));
    session.run("steps on");
    const std::string operation =
        (instance.exercise->inserting ? "insert " : "remove ") + std::to_string(instance.key);
    std::istringstream text(session.run(operation).output);
    Lines lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line.substr(line.find_first_not_of(' ')));
    }
    return lines;
}

bool any_line(const Lines& lines, const std::string& pattern)
{
    const std::regex wanted(pattern);
    return std::any_of(lines.begin(), lines.end(), [&wanted](const std::string& line) {
        return std::regex_search(line, wanted);
    });
}

// A pass after the first (as the trace numbers them) that rotates before
// the next pass begins.
bool later_pass_rotates(const Lines& lines)
{
    const std::regex pass("^passe?s? ([0-9]+) ");
    std::size_t number = 0;
    for (const std::string& line : lines) {
        std::smatch found;
        if (std::regex_search(line, found, pass)) {
            number = std::stoul(found[1]);
        } else if (line.rfind("rotate ", 0) == 0 && number > 1) {
            return true;
        }
    }
    return false;
}

// A pass numbered `first` or more that the trace shows running.
bool runs_pass(const Lines& lines, std::size_t first)
{
    const std::regex pass("^pass ([0-9]+) of [0-9]+ from -?[0-9]+$");
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        std::smatch found;
        return std::regex_search(line, found, pass) && std::stoul(found[1]) >= first;
    });
}

struct TraceCase {
    TreeKind tree;
    bool inserting;
    const char* word;
    std::function<bool(const Lines&)> told; // what the trace says when the case is met
};

std::vector<TraceCase> trace_cases()
{
    const auto says = [](const std::string& pattern) {
        return [pattern](const Lines& lines) { return any_line(lines, pattern); };
    };
    const TreeKind variant = TreeKind::variant;
    const TreeKind textbook = TreeKind::textbook;
    return {
        {variant, true, "uncle", says(R"(\(R\) are red: both made black)")},
        {variant, true, "inner", says("is an inner child of")},
        {variant, true, "outer", says("is an outer child of")},
        {variant, true, "repeated-pass", later_pass_rotates},
        {variant, true, "red-pair", says(R"(a red-black rule breaks here: now .* is above )")},
        {variant, false, "leaf", says("^the leaf -?[0-9]+ is cut off its parent")},
        {variant, false, "left", says("has only a left child")},
        {variant, false, "successor", says(": its successor -?[0-9]+, the leftmost node")},
        {variant, false, "absent",
         [](const Lines& lines) {
             return any_line(lines, "^no node holds") && runs_pass(lines, 1);
         }},
        {variant, false, "search-path",
         [](const Lines& lines) {
             return !any_line(lines, "^no node holds") && runs_pass(lines, 2);
         }},
        {variant, false, "black-counts",
         says("a red-black rule breaks here: black-heights now differ")},
        {textbook, true, "uncle", says(R"(\(R\) are red: both made black)")},
        {textbook, true, "inner", says("is an inner child of")},
        {textbook, true, "outer", says("is an outer child of")},
        {textbook, false, "successor", says("has two children: its successor")},
        {textbook, false, "red", says("^case 1: ")},
        {textbook, false, "black", says("^case 2: ")},
        {textbook, false, "near", says("^case 3: ")},
        {textbook, false, "far", says("^case 4: ")},
        {textbook, false, "absorbed", says("takes the extra black")},
        {textbook, false, "root", says("reaches the root .* and is dropped")},
    };
}

constexpr std::uint64_t SEEDS = 40;

// Every case of both trees, over many seeds: the instance's tree is small,
// its keys all different, and the trace of its operation, run afresh from
// its lines, tells the case. The same seed gives the same instance.
TEST(ExerciseCases, EveryInstanceMeetsItsCaseAsTheTraceTellsIt)
{
    const std::vector<TraceCase> table = trace_cases();
    ASSERT_EQ(table.size(), rbshell::exercise_cases().size());
    for (const TraceCase& expected : table) {
        const rbshell::ExerciseCase* exercise =
            rbshell::case_named(expected.tree, expected.inserting, expected.word);
        ASSERT_NE(exercise, nullptr) << expected.word;
        for (std::uint64_t seed = 0; seed < SEEDS; ++seed) {
            const auto instance = rbshell::make_instance(true, *exercise, seed);
            ASSERT_TRUE(instance) << expected.word << " seed " << seed;
            const std::size_t size = instance->keys.size() - instance->removed.size();
            EXPECT_GE(size, rbshell::MIN_KEYS);
            EXPECT_LE(size, rbshell::MAX_KEYS);
            std::vector<std::int32_t> keys = instance->keys;
            std::sort(keys.begin(), keys.end());
            EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
            EXPECT_TRUE(expected.told(trace_of(*instance)))
                << expected.word << " seed " << seed << ": " << rbshell::replay_text(*instance);
            const auto again = rbshell::make_instance(true, *exercise, seed);
            EXPECT_EQ(rbshell::replay_text(*again), rbshell::replay_text(*instance));
        }
    }
}

// Seeds that differ give instances that mostly differ, and next's seed
// follows from the last one's.
TEST(ExerciseCases, SeedsGiveDifferentInstances)
{
    const rbshell::ExerciseCase& far = *rbshell::case_named(TreeKind::textbook, false, "far");
    std::vector<std::string> seen;
    for (std::uint64_t seed = 0; seed < SEEDS; ++seed) {
        seen.push_back(rbshell::replay_text(*rbshell::make_instance(false, far, seed)));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 35);
    EXPECT_EQ(rbshell::seed_after(7), rbshell::seed_after(7));
    EXPECT_NE(rbshell::seed_after(7), rbshell::seed_after(8));
}

// Refused lines change nothing: neither the trees nor the record.
TEST(ExerciseSession, RefusalsChangeNothing)
{
    struct Refusal {
        Lines before;
        std::string line;
        std::string error;
    };
    const std::vector<Refusal> table{
        {{"tree both"}, "exercise predict insert uncle", "exercise works on one tree"},
        {{},
         "exercise predict insert far",
         "exercise predict insert on the variant takes the case uncle, inner, outer, "
         "repeated-pass or red-pair, found \"far\""},
        {{"tree textbook"},
         "exercise try remove red-pair",
         "takes the case successor, red, black, near, far, absorbed or root"},
        {{}, "exercise try remove absent", "absent cannot be tried"},
        {{}, "exercise", "exercise takes predict or try, then insert or remove"},
        {{}, "exercise predict", "exercise takes predict or try, then insert or remove"},
        {{}, "exercise predict upsert", "found \"predict\" \"upsert\""},
        {{}, "exercise predict insert uncle seed", "a whole number"},
        {{}, "exercise predict insert uncle seed -1", "found \"-1\""},
        {{}, "exercise predict insert uncle 5", "exercise takes a case, then seed S, found \"5\""},
        {{}, "exercise predict insert uncle seed 5 6", "takes nothing after it"},
        {{}, "next", "no exercise yet"},
        {{}, "answer", "no exercise to answer"},
        {{}, "progress now", "progress takes reset or nothing"},
    };
    for (const Refusal& refusal : table) {
        Session session(quiet());
        session.run("insert 1 2 3");
        run_all(session, refusal.before);
        const rbshell::TreeShape before = session.shape(TreeKind::variant);
        const rbshell::Result result = session.run(refusal.line);
        ASSERT_EQ(result.errors.size(), 1U) << refusal.line;
        EXPECT_NE(result.errors[0].find(refusal.error), std::string::npos) << result.errors[0];
        EXPECT_TRUE(result.output.empty()) << refusal.line;
        EXPECT_FALSE(result.changed);
        EXPECT_EQ(session.shape(TreeKind::variant).nodes.size(), before.nodes.size());
        EXPECT_EQ(session.progress().attempts(), 0U);
        EXPECT_EQ(session.awaiting(), Awaiting::command);
    }
}

struct Order {
    const char* tree;
    const char* line;
};

const std::vector<Order> ORDERS{
    {"variant", "exercise predict insert repeated-pass seed 11"},
    {"variant", "exercise try insert outer seed 12"},
    {"variant", "exercise predict remove absent seed 13"},
    {"variant", "exercise try remove black-counts seed 14"},
    {"textbook", "exercise predict remove root seed 15"},
    {"textbook", "exercise try remove near seed 16"},
    {"textbook", "exercise try insert uncle seed 17"},
};

// An instance tells how to replay it: its replay line's lines, run in a
// fresh session, leave the same trees and the same question or try
// waiting; the line is kept with its seed, and that line gives it again.
TEST(ExerciseSession, TheReplayLineGivesTheSameInstance)
{
    for (const Order& order : ORDERS) {
        Session session(quiet());
        session.run("insert 50 40 30");
        session.run(std::string("tree ") + order.tree);
        const rbshell::Result result = session.run(order.line);
        ASSERT_TRUE(result.errors.empty()) << order.line << ": " << result.errors[0];
        ASSERT_TRUE(result.exercise.started);
        EXPECT_EQ(result.kept_line, order.line);
        const std::string replay = line_after(result.output, "replay: ");
        EXPECT_EQ(replay, rbshell::replay_text(*result.exercise.started));
        const std::string seed =
            std::string(order.line).substr(std::string(order.line).rfind(' ') + 1);
        EXPECT_NE(result.output.find("\nseed " + seed + ": " + order.line +
                                     " gives this instance again\n"),
                  std::string::npos);
        Session fresh(quiet());
        run_all(fresh, split_lines(replay));
        for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
            EXPECT_TRUE(exercise_test::same(session.shape(tree), fresh.shape(tree))) << order.line;
        }
        EXPECT_EQ(session.waiting().what, fresh.waiting().what);
        EXPECT_EQ(session.waiting().question, fresh.waiting().question);
        EXPECT_EQ(session.waiting().operation, fresh.waiting().operation);
    }
}

// Three instances answered right in a row master the case; a wrong answer
// then ends the run, and mastery with it. The quiz's own verdicts grade it.
TEST(ExerciseSession, ThreeRightInARowMasterACase)
{
    Session session(quiet());
    session.run("tree textbook");
    Lines lines{"tree textbook", "exercise predict remove black seed 21"};
    rbshell::Result result = session.run(lines.back());
    for (int instance = 1; instance <= 3; ++instance) {
        const Lines answers = right_answers(lines, result.exercise.started->keys);
        ASSERT_FALSE(answers.empty());
        for (const std::string& answer : answers) {
            result = session.run(answer);
        }
        EXPECT_EQ(result.exercise.grade, Grade::right) << instance;
        EXPECT_EQ(result.exercise.tally.run, static_cast<std::uint64_t>(instance));
        EXPECT_EQ(result.exercise.tally.mastered(), instance == 3);
        EXPECT_TRUE(result.exercise.recorded);
        EXPECT_NE(result.output.find("exercise right at the first try: black"), std::string::npos);
        if (instance == 3) {
            break;
        }
        result = session.run("next");
        ASSERT_TRUE(result.exercise.started);
        EXPECT_EQ(result.exercise.started->exercise->word, "black");
        lines.back() = result.kept_line; // the instance next gave, with its seed
    }
    const std::string shown = session.run("progress").output;
    EXPECT_NE(shown.find("textbook  remove  black                3      3    3  mastered"),
              std::string::npos)
        << shown;
    result = session.run("next");
    lines.back() = result.kept_line;
    const Lines answers = right_answers(lines, result.exercise.started->keys);
    std::string wrong;
    for (const rbshell::Choice& choice : session.waiting().choices) {
        wrong = wrong.empty() && choice.word != answers[0] ? choice.word : wrong;
    }
    result = session.run(wrong);
    EXPECT_EQ(result.quiz.verdict.kind, rbshell::Verdict::Kind::wrong);
    for (std::size_t i = 1; i < answers.size(); ++i) {
        result = session.run(answers[i]);
    }
    EXPECT_EQ(result.exercise.grade, Grade::missed);
    const rbshell::Tally& tally =
        session.progress().tally(*rbshell::case_named(TreeKind::textbook, false, "black"));
    EXPECT_EQ(tally.attempts, 4U);
    EXPECT_EQ(tally.right, 3U);
    EXPECT_EQ(tally.run, 0U);
    EXPECT_FALSE(tally.mastered());
}

// answer during a quiz shows the rest of the steps, as stop would, and
// the instance counts an attempt, not right; answered after, it shows the
// steps again and changes nothing. next waits until the instance is over.
TEST(ExerciseSession, AnswerShowsTheStepsAndForfeitsTheCredit)
{
    Session session(quiet());
    rbshell::Result result = session.run("exercise predict insert repeated-pass seed 31");
    const rbshell::Instance instance = *result.exercise.started;
    result = session.run("next");
    EXPECT_NE(result.errors.at(0).find("this instance waits for its answer"), std::string::npos);
    EXPECT_EQ(session.awaiting(), Awaiting::answer);
    result = session.run("answer");
    EXPECT_EQ(result.exercise.grade, Grade::forfeited);
    EXPECT_TRUE(result.exercise.recorded);
    EXPECT_EQ(session.awaiting(), Awaiting::command);
    EXPECT_NE(result.output.find(instance.steps.back().text), std::string::npos);
    EXPECT_NE(result.output.find("exercise answered: the answer was shown"), std::string::npos);
    const rbshell::Tally tally = session.progress().tally(*instance.exercise);
    EXPECT_EQ(tally.attempts, 1U);
    EXPECT_EQ(tally.right, 0U);
    result = session.run("answer");
    EXPECT_EQ(result.output, rbshell::answer_text(instance));
    EXPECT_FALSE(result.exercise.recorded);
    EXPECT_EQ(session.progress().attempts(), 1U);
    EXPECT_FALSE(session.predicting());
}

// A try repaired into the algorithm's tree is right; one done as it was
// linked is missed; answer during one says done for the learner, and the
// steps come with the verdict. Each goes on from the algorithm's tree.
TEST(ExerciseSession, TriesAreGradedByTheirOwnVerdict)
{
    for (const Order& order : ORDERS) {
        if (std::string(order.line).find(" try ") == std::string::npos) {
            continue;
        }
        for (const char* ending : {"repair", "done", "answer"}) {
            Session session(quiet());
            session.run(std::string("tree ") + order.tree);
            const rbshell::Result started = session.run(order.line);
            const rbshell::Instance instance = *started.exercise.started;
            const rbshell::TreeShape linked = session.shape(instance.exercise->tree);
            Session algorithm(quiet());
            run_all(algorithm, rbshell::building_lines(instance));
            algorithm.run((instance.exercise->inserting ? "insert " : "remove ") +
                          std::to_string(instance.key));
            const TreeKind tree = instance.exercise->tree;
            if (std::string(ending) == "repair") {
                exercise_test::repair(session, tree, algorithm.shape(tree));
            }
            const rbshell::Result result =
                session.run(std::string(ending) == "answer" ? "answer" : "done");
            // Done at once is right only where the algorithm repairs nothing.
            const bool nothing_to_repair = exercise_test::same(linked, algorithm.shape(tree));
            const Grade expected = std::string(ending) == "repair" ? Grade::right
                                   : std::string(ending) == "done"
                                       ? (nothing_to_repair ? Grade::right : Grade::missed)
                                       : Grade::forfeited;
            EXPECT_EQ(result.exercise.grade, expected) << order.line << " " << ending;
            EXPECT_EQ(session.awaiting(), Awaiting::command);
            EXPECT_TRUE(exercise_test::same(session.shape(tree), algorithm.shape(tree)))
                << order.line << " " << ending;
            if (std::string(ending) == "answer") {
                EXPECT_NE(result.output.find(instance.steps.back().text), std::string::npos);
            }
        }
    }
}

// A quiz or a try broken off (Ctrl-C, the input's end) is missed, and
// predict is as it was before the quiz's instance.
TEST(ExerciseSession, BrokenOffIsMissed)
{
    for (const char* line :
         {"exercise predict remove far seed 41", "exercise try remove far seed 41"}) {
        Session session(quiet());
        session.run("tree textbook");
        session.run(line);
        EXPECT_NE(session.awaiting(), Awaiting::command);
        rbshell::Result result;
        session.abandon(result, rbshell::Abandon::interrupted);
        EXPECT_EQ(result.exercise.grade, Grade::missed) << line;
        EXPECT_TRUE(result.exercise.recorded);
        EXPECT_EQ(session.progress().attempts(), 1U);
        EXPECT_FALSE(session.predicting());
    }
    Session predicting(quiet());
    predicting.run("predict on");
    predicting.run("exercise predict insert uncle seed 3");
    predicting.run("stop");
    EXPECT_TRUE(predicting.predicting());
}

// With predict on, a try's instance is built without questions (the
// instance whose tree is built by removing 90, a removal of one key that
// would be quizzed), waits for the learner's moves on a tree of its own
// keys, and leaves predict on once it is over.
TEST(ExerciseSession, WithPredictOnATryIsBuiltWithoutQuestions)
{
    Session session(quiet());
    session.run("predict on");
    const rbshell::Result started = session.run("exercise try remove leaf seed 169703519");
    ASSERT_TRUE(started.exercise.started);
    ASSERT_FALSE(started.exercise.started->removed.empty());
    EXPECT_EQ(session.awaiting(), Awaiting::move);
    EXPECT_EQ(session.waiting().tree, TreeKind::variant);
    session.run("done");
    EXPECT_EQ(session.awaiting(), Awaiting::command);
    EXPECT_EQ(in_order(session.tree()).size(), session.size());
    EXPECT_EQ(in_order(session.textbook()).size(), session.size());
    EXPECT_TRUE(session.predicting());
}

// progress reset asks first: y empties the record, anything else, or no
// line at all, keeps it.
TEST(ExerciseSession, ResetAsksFirst)
{
    struct Reply {
        const char* line; // null: broken off
        bool emptied;
    };
    for (const Reply reply : {Reply{"y", true}, Reply{"YES", true}, Reply{"n", false},
                              Reply{"insert 5", false}, Reply{nullptr, false}}) {
        Session session(quiet());
        session.run("exercise predict insert uncle seed 1");
        session.run("stop");
        rbshell::Result result = session.run("progress reset");
        EXPECT_EQ(result.output, "empty the record of 1 attempts? (y or n)\n");
        EXPECT_EQ(session.awaiting(), Awaiting::confirm);
        EXPECT_EQ(session.waiting().question, "empty the record of 1 attempts?");
        if (reply.line != nullptr) {
            result = session.run(reply.line);
        } else {
            session.abandon(result, rbshell::Abandon::input_ended);
        }
        EXPECT_EQ(session.awaiting(), Awaiting::command);
        EXPECT_EQ(session.progress().attempts(), reply.emptied ? 0U : 1U);
        EXPECT_EQ(result.exercise.recorded, reply.emptied);
    }
}

// Without a case, the one the record says is most needed: none tried yet,
// the first; then the one with the shortest run and fewest attempts; a
// try is never set on a case it cannot repair.
TEST(ExerciseSession, WithoutACaseTheOneMostNeeded)
{
    Session session(quiet());
    EXPECT_EQ(session.run("exercise predict insert").exercise.started->exercise->word, "uncle");
    session.run("stop");
    EXPECT_EQ(session.run("exercise predict insert").exercise.started->exercise->word, "inner");
    session.run("stop");
    rbshell::Progress& record = session.progress();
    for (const rbshell::ExerciseCase* exercise : rbshell::cases_of(TreeKind::variant, false)) {
        record.add(*exercise, exercise->word != "absent");
    }
    EXPECT_EQ(&rbshell::most_needed(record, TreeKind::variant, false, true),
              rbshell::case_named(TreeKind::variant, false, "absent"));
    EXPECT_NE(&rbshell::most_needed(record, TreeKind::variant, false, false),
              rbshell::case_named(TreeKind::variant, false, "absent"));
    EXPECT_EQ(session.run("exercise try remove").exercise.started->exercise->word, "leaf");
}

// The record as text reads back as it was written; a change made since
// the record was kept goes on top of another record, as a second shell's
// would.
TEST(ExerciseRecord, ReadsBackWhatItWritesAndMergesChanges)
{
    const auto& cases = rbshell::exercise_cases();
    rbshell::Progress progress;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (std::size_t attempt = 0; attempt < i % 5; ++attempt) {
            progress.add(cases[i], attempt % 3 != 1);
        }
    }
    const std::string text = rbshell::record_text(progress);
    const rbshell::RecordReading read = rbshell::read_record(text);
    ASSERT_EQ(read.problem, rbshell::RecordReading::Problem::none) << read.why;
    EXPECT_EQ(rbshell::record_text(read.progress), text);
    for (const rbshell::ExerciseCase& exercise : cases) {
        EXPECT_EQ(read.progress.tally(exercise).attempts, progress.tally(exercise).attempts);
        EXPECT_EQ(read.progress.tally(exercise).run, progress.tally(exercise).run);
    }
    EXPECT_FALSE(read.progress.changed());

    rbshell::Progress mine = read.progress;
    mine.add(cases[0], true);
    mine.add(cases[0], true);
    rbshell::Progress theirs = read.progress;
    theirs.add(cases[0], false);
    theirs.add(cases[1], true);
    const rbshell::Progress both = mine.onto(theirs.onto(read.progress));
    EXPECT_EQ(both.tally(cases[0]).attempts, progress.tally(cases[0]).attempts + 3);
    EXPECT_EQ(both.tally(cases[0]).run, 2U);
    EXPECT_EQ(both.tally(cases[1]).attempts, progress.tally(cases[1]).attempts + 1);
    EXPECT_FALSE(both.changed());
    rbshell::Progress emptied = read.progress;
    emptied.reset();
    emptied.add(cases[2], true);
    const rbshell::Progress after = emptied.onto(theirs.onto(read.progress));
    EXPECT_EQ(after.attempts(), 1U);
}

// Damage of every kind is found and named, and reading it gives an empty
// record; a newer version is told apart from damage.
TEST(ExerciseRecord, DamageAndNewerVersionsAreFound)
{
    const std::string head = "red-black-shell exercise record, version 1\n";
    struct Damage {
        std::string text;
        rbshell::RecordReading::Problem problem;
        const char* why;
    };
    using Problem = rbshell::RecordReading::Problem;
    const std::vector<Damage> table{
        {"", Problem::damaged, "line 1 is not"},
        {"garbage\n", Problem::damaged, "line 1 is not"},
        {"red-black-shell exercise record, version x\n", Problem::damaged, "line 1 is not"},
        {"red-black-shell exercise record, version 2\nanything at all", Problem::newer,
         "version 2, and this shell reads 1"},
        {head + "textbook remove far 3 2 1", Problem::damaged, "cut short"},
        {head + "textbook remove farther 3 2 1\n", Problem::damaged, "line 2: no case is named"},
        {head + "variant remove far 3 2 1\n", Problem::damaged, "line 2: no case is named"},
        {head + "textbook remove far 3 2\n", Problem::damaged, "line 2: expected three counts"},
        {head + "textbook remove far 3 x 1\n", Problem::damaged, "line 2: expected three counts"},
        {head + "textbook remove far 3 4 1\n", Problem::damaged, "do not add up"},
        {head + "textbook remove far 3 2 3\n", Problem::damaged, "do not add up"},
        {head + "textbook remove far 3 2 1 0\n", Problem::damaged, "do not add up"},
        {head + "textbook remove far 0 0 0\n", Problem::damaged, "with no attempt"},
        {head + "textbook remove far 3 2 1\ntextbook remove far 1 1 1\n", Problem::damaged,
         "line 3: far is there twice"},
        {head + "textbook remove far 99999999999999999999 1 1\n", Problem::damaged,
         "expected three counts"},
        {head + std::string(rbshell::MAX_RECORD_BYTES, '\n'), Problem::damaged, "larger than"},
    };
    for (const Damage& damage : table) {
        const rbshell::RecordReading read = rbshell::read_record(damage.text);
        EXPECT_EQ(read.problem, damage.problem) << damage.text.substr(0, 80);
        EXPECT_NE(read.why.find(damage.why), std::string::npos) << read.why;
        EXPECT_EQ(read.progress.attempts(), 0U);
    }
    EXPECT_EQ(rbshell::read_record(head).problem, Problem::none);
}

} // namespace
