// A tree not chosen runs no command as it comes; it runs the commands it
// missed once it is chosen again, read, or has too many waiting. What the
// session shows must not tell: line by line, it is held against a session
// that runs every command on both trees (Options::every_tree).

#include <array>
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include <sys/time.h>

#include <gtest/gtest.h>

#include "session_support.h"
#include "show/trace.h"

namespace {

using rbshell::Shown;
using rbshell::TreeKind;
using shell_test::run_lines;

// Pictures after every change, each headed with its line, as in a script.
rbshell::Options script_options()
{
    rbshell::Options options;
    options.captions = true;
    return options;
}

rbshell::Options every_tree(rbshell::Options options)
{
    options.every_tree = true;
    return options;
}

std::string picture_of(const rbshell::Session& session, TreeKind tree)
{
    return tree == TreeKind::variant ? picture(session.tree()) : picture(session.textbook());
}

// What a line shows, and what the session tells after it, reading only
// the trees chosen: reading a tree not chosen would bring it up to date.
struct Seen {
    rbshell::Result result;
    std::vector<std::string> steps; // the trace's lines
    std::size_t depth = 0;
    std::size_t size = 0;
    Shown shown = Shown::variant;
    std::vector<std::string> chosen; // the pictures of the trees chosen
};

Seen run_line(rbshell::Session& session, const std::string& line, std::size_t number)
{
    rbshell::RunOptions how;
    how.line_number = number;
    how.record_steps = true;
    Seen seen;
    seen.result = session.run(line, how);
    for (const rbshell::TraceStep& step : seen.result.steps) {
        seen.steps.push_back(rbshell::trace_line(step));
    }
    seen.depth = session.undo_depth();
    seen.size = session.size();
    seen.shown = session.shown();
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        if (rbshell::shows(session.shown(), tree)) {
            seen.chosen.push_back(picture_of(session, tree));
        }
    }
    return seen;
}

void expect_same(const Seen& seen, const Seen& expected, const std::string& where)
{
    EXPECT_EQ(seen.result.output, expected.result.output) << where;
    EXPECT_EQ(seen.result.errors, expected.result.errors) << where;
    EXPECT_EQ(seen.steps, expected.steps) << where;
    EXPECT_EQ(seen.result.difference, expected.result.difference) << where;
    EXPECT_EQ(seen.result.changed, expected.result.changed) << where;
    EXPECT_EQ(seen.result.stopped, expected.result.stopped) << where;
    EXPECT_EQ(seen.result.kept_line, expected.result.kept_line) << where;
    EXPECT_EQ(seen.depth, expected.depth) << where;
    EXPECT_EQ(seen.size, expected.size) << where;
    EXPECT_EQ(seen.shown, expected.shown) << where;
    EXPECT_EQ(seen.chosen, expected.chosen) << where;
}

struct Script {
    std::string name;
    std::vector<std::string> lines;
};

// Runs the script on the session and on one that runs every command on
// both trees, and compares each line's Seen. Then, for every line, fresh
// sessions run the script up to it and both trees are read: the one not
// chosen brought up to date must be the reference's.
void expect_as_every_tree(const Script& script, const rbshell::Options& options)
{
    rbshell::Session session(options);
    rbshell::Session reference(every_tree(options));
    std::vector<std::array<std::string, 2>> pictures;
    for (std::size_t i = 0; i < script.lines.size(); ++i) {
        const std::string& line = script.lines[i];
        expect_same(run_line(session, line, i + 1), run_line(reference, line, i + 1),
                    script.name + ", line " + std::to_string(i + 1) + ": " + line);
        pictures.push_back({picture(reference.tree()), picture(reference.textbook())});
    }
    for (std::size_t upto = 1; upto <= script.lines.size(); ++upto) {
        for (const TreeKind tree : {TreeKind::textbook, TreeKind::variant}) {
            rbshell::Session lazy(options);
            run_lines(lazy, {script.lines.begin(), script.lines.begin() + static_cast<long>(upto)});
            const std::size_t which = tree == TreeKind::variant ? 0 : 1;
            EXPECT_EQ(picture_of(lazy, tree), pictures[upto - 1].at(which))
                << script.name << ", " << rbshell::tree_name(tree) << " after line " << upto;
        }
    }
}

const std::vector<Script>& scripts()
{
    static const std::vector<Script> table{
        {"every switch",
         {"insert 41 38 31 12 19 8", "tree textbook", "remove 12", "tree both", "insert 5 6",
          "tree variant", "remove 41", "tree textbook", "insert 1..20", "tree variant", "tree both",
          "remove 5..10", "tree textbook", "tree both", "tree textbook", "tree variant"}},
        {"undo across a switch",
         {"insert 1 2 3", "insert 6 7 5 4", "tree textbook", "undo", "insert 9", "tree variant",
          "undo", "undo", "undo", "undo", "tree both"}},
        {"undo right after a switch",
         {"insert 10..20", "remove 15", "tree both", "undo", "tree textbook", "undo",
          "tree variant", "insert 3", "tree textbook", "undo", "tree both", "undo"}},
        // Undo drops the textbook tree's last two commands missed, then runs
        // through the histories of both; then the variant falls behind, with
        // a history of its own, and drops what it missed.
        {"undo of the commands missed, then of those run",
         {"insert 1..5", "insert 6", "insert 7 8", "remove 1", "undo", "undo", "tree textbook",
          "undo", "insert 9", "remove 2", "undo", "tree variant", "undo", "undo", "tree both"}},
        {"clear",
         {"insert 1..30", "tree textbook", "clear", "insert 4 5", "tree variant", "undo", "undo",
          "tree both", "clear", "clear", "undo", "tree textbook", "clear", "tree variant"}},
        {"random with seeds",
         {"random 50 7", "tree textbook", "random 20 8", "remove 0..500", "tree both",
          "random 10 9", "tree variant", "undo", "tree textbook", "undo", "tree both"}},
        // The search for 25 ends below 30, whose pass rotates it up in the
        // variant alone; searching again changes nothing. The passes for
        // 95 and 55 rotate and rotate back.
        {"absent keys with the textbook tree alone",
         {"tree textbook", "insert 10 20 30 40 50 60", "remove 25", "remove 25", "tree variant",
          "undo", "tree textbook", "clear", "insert 60 20 70 90 60 60", "remove 95 55",
          "remove 95 1", "tree both", "undo", "tree textbook", "undo"}},
        {"steps",
         {"steps on", "insert 1 2 3", "tree textbook", "insert 6 7 5 4", "tree both", "insert 8",
          "tree variant", "remove 2", "tree textbook", "remove 4 99", "steps off", "tree both"}},
        {"check, report and print",
         {"insert 41 38 31 12 19 8", "remove 12", "tree textbook", "check", "report 19", "insert 7",
          "tree both", "check", "report 7", "print", "tree variant", "check"}},
        {"errors change nothing",
         {"insert 3 1 2", "tree textbook", "insert x", "tree sideways", "remove", "undo",
          "tree variant", "print"}},
        // A try's done is an ordinary command; done keep puts the learner's
        // tree in place of the chosen one, while the other takes the command.
        {"predict and try",
         {"insert 1 2 3 6 7 5",
          "tree textbook",
          "predict on",
          "insert 4",
          "2",
          "3",
          "stop",
          "predict off",
          "try remove 2",
          "colour 3 black",
          "done keep",
          "tree both",
          "undo",
          "tree variant",
          "try insert 9",
          "done",
          "undo",
          "tree textbook",
          "undo",
          "tree both"}},
    };
    return table;
}

TEST(TreeNotChosen, EachScriptShowsWhatRunningBothTreesShows)
{
    for (const Script& script : scripts()) {
        expect_as_every_tree(script, script_options());
        rbshell::Options quiet = shell_test::quiet_options();
        quiet.color = true;
        expect_as_every_tree(script, quiet);
    }
}

// Scripts drawn at random: small keys, so that removals find and miss
// them, every kind of command that changes the trees, undo, and every
// choice of tree.
Script random_script(unsigned seed)
{
    static const std::vector<std::string> choices{"tree variant", "tree textbook", "tree both"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> key(0, 15);
    std::uniform_int_distribution<int> kind(0, 9);
    Script script{"random", {}};
    for (int i = 0; i < 30; ++i) {
        const int k = kind(random);
        const std::string a = std::to_string(key(random));
        const std::string b = std::to_string(key(random));
        if (k < 3) {
            script.lines.push_back(std::string("insert ").append(a).append(" ").append(b));
        } else if (k < 5) {
            script.lines.push_back(
                std::string("remove ").append(a).append(" ").append(b).append("..").append(a));
        } else if (k == 5) {
            script.lines.push_back("random 4 " + std::to_string(seed * 100 + i));
        } else if (k == 6) {
            script.lines.push_back(i % 4 == 0 ? "clear" : "undo");
        } else if (k == 7) {
            script.lines.push_back("undo");
        } else {
            script.lines.push_back(choices.at(static_cast<std::size_t>(key(random)) % 3));
        }
    }
    return script;
}

TEST(TreeNotChosen, RandomScriptsShowWhatRunningBothTreesShows)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const Script script = random_script(seed);
        expect_as_every_tree({"seed " + std::to_string(seed), script.lines},
                             shell_test::quiet_options());
    }
}

// With few changes allowed to wait, the commands missed run before the
// command that would take them past the limit; the script still shows what
// running both trees shows.
TEST(TreeNotChosen, ACatchUpPastTheLimit)
{
    rbshell::Options options = script_options();
    options.missed_limit = 3;
    for (const Script& script : scripts()) {
        expect_as_every_tree(script, options);
    }
    // A line's cost counts the keys of the tree that ran more of them: the
    // variant's own, or the textbook tree's catching up. Three ranges wait
    // (3 changes); a fourth would pass the limit, so the textbook tree first
    // runs the 300 keys waiting. Then 400 waits, and a command of five
    // ranges would pass it: the textbook tree runs 400, and the five wait,
    // more than the limit, alone; the next command has them run first.
    rbshell::Session limited(options);
    for (const char* line : {"insert 1..100", "insert 101..200", "insert 201..300"}) {
        EXPECT_EQ(limited.run(line).cost.keys, 100U) << line;
    }
    EXPECT_EQ(limited.run("insert 400").cost.keys, 300U);
    EXPECT_EQ(limited.run("insert 500 501 502 503 504").cost.keys, 5U);
    EXPECT_EQ(limited.run("insert 600").cost.keys, 5U);
    EXPECT_EQ(limited.run("tree textbook").cost.keys, 1U); // 600
}

// The tree not chosen runs nothing until it is chosen: then it runs the
// keys it missed, in the `tree` line.
TEST(TreeNotChosen, ATreeNotChosenRunsItsCommandsWhenChosen)
{
    rbshell::Session session(shell_test::quiet_options());
    rbshell::Session reference(every_tree(shell_test::quiet_options()));
    for (rbshell::Session* each : {&session, &reference}) {
        each->run("insert 1..1000");
        each->run("remove 1..500");
        each->run("random 250 3");
    }
    EXPECT_EQ(session.run("tree textbook").cost.keys, 1750U);
    EXPECT_EQ(reference.run("tree textbook").cost.keys, 0U);
    EXPECT_EQ(session.run("tree variant").cost.keys, 0U);
    EXPECT_EQ(session.run("insert 2000").cost.keys, 1U);
    EXPECT_EQ(session.run("tree both").cost.keys, 1U);
}

// A line stopped while a tree catches up: `stop` is the flag Ctrl-C sets.
rbshell::Result run_stoppable(rbshell::Session& session, const std::string& line,
                              const volatile std::sig_atomic_t* stop)
{
    rbshell::RunOptions how;
    how.stop = stop;
    return session.run(line, how);
}

// The trees, read in full, and what undo can do, equal the reference's.
void expect_same_session(const rbshell::Session& session, const rbshell::Session& reference,
                         const std::string& where)
{
    EXPECT_EQ(session.undo_depth(), reference.undo_depth()) << where;
    EXPECT_EQ(session.size(), reference.size()) << where;
    EXPECT_EQ(picture(session.tree()), picture(reference.tree())) << where;
    EXPECT_EQ(picture(session.textbook()), picture(reference.textbook())) << where;
}

// Lines that leave the textbook tree many commands behind, with a copy of
// the trees due for undo on the way.
const std::vector<std::string>& long_script()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> made{"random 3000 5"};
        for (int i = 0; i < 200; ++i) {
            made.push_back("insert " + std::to_string(5000 + 7 * i) + ".." +
                           std::to_string(5100 + 7 * i));
            made.push_back("remove " + std::to_string(i * 13) + ".." + std::to_string(i * 13 + 9));
        }
        return made;
    }();
    return lines;
}

// Ctrl-C as the catch-up begins: nothing of it runs, the choice stays, and
// a later `tree both` runs it all; undo then goes on as the reference's.
TEST(TreeNotChosen, CtrlCDuringACatchUpLeavesTheChoice)
{
    static volatile std::sig_atomic_t pressed = 1;
    static volatile std::sig_atomic_t not_pressed = 0;
    rbshell::Session session(shell_test::quiet_options());
    rbshell::Session reference(every_tree(shell_test::quiet_options()));
    for (const std::string& line : long_script()) {
        run_stoppable(session, line, &not_pressed);
        run_stoppable(reference, line, &not_pressed);
    }
    const rbshell::Result stopped = run_stoppable(session, "tree textbook", &pressed);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.changed);
    EXPECT_EQ(stopped.output,
              "interrupted: tree stopped before the textbook tree had run the commands given "
              "while it was not chosen; still tree variant, and choosing it again goes on from "
              "there\n");
    EXPECT_EQ(session.shown(), Shown::variant);
    EXPECT_EQ(session.undo_depth(), reference.undo_depth());
    EXPECT_EQ(picture(session.tree()), picture(reference.tree()));
    EXPECT_EQ(run_stoppable(session, "tree both", &not_pressed).output,
              run_stoppable(reference, "tree both", &not_pressed).output);
    expect_same_session(session, reference, "after tree both");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(run_stoppable(session, "undo", &not_pressed).output,
                  run_stoppable(reference, "undo", &not_pressed).output);
        expect_same_session(session, reference, "undo " + std::to_string(i));
    }
}

volatile std::sig_atomic_t alarmed = 0;

void on_alarm(int /*signal*/) { alarmed = 1; }

// Sets `alarmed` once `micros` have passed, as Ctrl-C would.
void alarm_in(long micros)
{
    struct sigaction action {};
    action.sa_handler = on_alarm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    itimerval timer{};
    timer.it_value.tv_usec = micros;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void disarm()
{
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
}

// Ctrl-C at some moment of a long catch-up: however far it got, the commands
// it ran stay run and the rest wait, behind one more command, so a later
// `tree both` brings the same trees, and undo the same, as the reference.
// The moments are a timer's; each gives a different stop, or none.
TEST(TreeNotChosen, CtrlCAnywhereInACatchUp)
{
    static volatile std::sig_atomic_t not_pressed = 0;
    for (const long micros : {50L, 300L, 1000L, 2500L, 20000L}) {
        const std::string where = std::to_string(micros) + " us";
        rbshell::Session session(shell_test::quiet_options());
        rbshell::Session reference(every_tree(shell_test::quiet_options()));
        for (const std::string& line : long_script()) {
            run_stoppable(session, line, &not_pressed);
            run_stoppable(reference, line, &not_pressed);
        }
        alarmed = 0;
        alarm_in(micros);
        const rbshell::Result result = run_stoppable(session, "tree textbook", &alarmed);
        disarm();
        EXPECT_EQ(session.shown(), result.stopped ? Shown::variant : Shown::textbook) << where;
        EXPECT_EQ(session.undo_depth(), reference.undo_depth()) << where;
        run_stoppable(session, "insert 99999 -5", &not_pressed);
        run_stoppable(reference, "insert 99999 -5", &not_pressed);
        EXPECT_EQ(run_stoppable(session, "tree both", &not_pressed).output,
                  run_stoppable(reference, "tree both", &not_pressed).output)
            << where;
        expect_same_session(session, reference, where);
        for (int i = 0; i < 3; ++i) {
            run_stoppable(session, "undo", &not_pressed);
            run_stoppable(reference, "undo", &not_pressed);
            expect_same_session(session, reference, where + ", undo " + std::to_string(i));
        }
    }
}

// A command whose catch-up is stopped is stopped before its first key: a
// removal that finds no key, which the variant must run behind the textbook
// tree, and an insertion past the limit on what may wait.
TEST(TreeNotChosen, CtrlCBeforeACommandsOwnKeys)
{
    static volatile std::sig_atomic_t pressed = 1;
    static volatile std::sig_atomic_t not_pressed = 0;
    struct Stopped {
        std::vector<std::string> before;
        std::string line;
        std::string said;
    };
    const std::vector<Stopped> cases{
        {{"tree textbook", "insert 10 20 30 40 50 60"},
         "remove 25 26",
         "remove stopped after 0 of its 2 keys"},
        {{"insert 1..10", "insert 11 12", "insert 13"},
         "insert 14 15",
         "insert stopped after 0 of its 2 keys"},
        {{"insert 1..10", "insert 11 12", "insert 13"}, "clear", "clear stopped"},
    };
    rbshell::Options options = shell_test::quiet_options();
    options.missed_limit = 4;
    for (const Stopped& c : cases) {
        rbshell::Session session(options);
        rbshell::Session reference(every_tree(options));
        for (const std::string& line : c.before) {
            run_stoppable(session, line, &not_pressed);
            run_stoppable(reference, line, &not_pressed);
        }
        const rbshell::Result result = run_stoppable(session, c.line, &pressed);
        EXPECT_TRUE(result.stopped) << c.line;
        EXPECT_EQ(result.output, "interrupted: " + c.said + "; the tree is as it was before it\n");
        expect_same_session(session, reference, c.line);
        EXPECT_EQ(run_stoppable(session, c.line, &not_pressed).output,
                  run_stoppable(reference, c.line, &not_pressed).output);
        expect_same_session(session, reference, c.line + ", run again");
    }
}

} // namespace
