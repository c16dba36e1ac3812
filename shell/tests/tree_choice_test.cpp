// Every command runs on both trees as it comes, whichever the commands
// show. Line by line, the session's two trees are held against a variant
// and a textbook tree driven straight through the library by the same
// commands, and undo against running the commands kept again from empty
// trees.

#include <csignal>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Red-Black.h"
#include "Textbook.h"
#include "commands/command.h"
#include "session/random_keys.h"
#include "session_support.h"
#include "tree_check.h"

namespace {

using rbshell::Shown;
using shell_test::alarm_in;
using shell_test::alarmed;
using shell_test::disarm;

// Pictures after every change, each headed with its line, as in a script.
rbshell::Options script_options()
{
    rbshell::Options options;
    options.captions = true;
    return options;
}

// The two trees made by the commands that changed them, in order, run
// straight through the library: a command that leaves both pictures as they
// were is not kept, and undo runs the rest again from empty trees.
class BothTrees {
public:
    void run(const std::string& line)
    {
        rbshell::Command command;
        std::string error;
        if (!rbshell::read_command(line, command, error)) {
            return;
        }
        if (command.verb == rbshell::Verb::undo) {
            if (!kept.empty()) {
                kept.pop_back();
                rebuild();
            }
            return;
        }
        const std::string before = pictures();
        if (apply(command) && pictures() != before) {
            kept.push_back(command);
        }
    }

    std::string variant_picture() const { return picture(*variant); }
    std::string textbook_picture() const { return picture(*textbook); }
    std::size_t commands_kept() const { return kept.size(); }

private:
    std::string pictures() const { return variant_picture() + "|" + textbook_picture(); }

    // Whether the command is one that changes the trees.
    bool apply(const rbshell::Command& command)
    {
        switch (command.verb) {
        case rbshell::Verb::insert:
        case rbshell::Verb::remove:
            for (const rbshell::KeyRange& range : command.keys) {
                const int step = range.first <= range.last ? 1 : -1;
                for (long key = range.first;; key += step) {
                    change(command.verb == rbshell::Verb::insert, static_cast<int>(key));
                    if (key == range.last) {
                        break;
                    }
                }
            }
            return true;
        case rbshell::Verb::random: {
            rbshell::KeyStream keys(command.seed, static_cast<std::uint32_t>(command.key_count));
            for (std::size_t i = 0; i < command.key_count; ++i) {
                change(true, keys.next());
            }
            return true;
        }
        case rbshell::Verb::clear:
            variant = std::make_unique<RB>();
            textbook = std::make_unique<Textbook>();
            return true;
        default:
            return false;
        }
    }

    void change(bool inserting, int key)
    {
        std::ostringstream absent;
        if (inserting) {
            variant->ins(variant->get_root(), new Node(key));
            textbook->ins(textbook->get_root(), new Node(key));
        } else {
            variant->del(variant->get_root(), key, absent);
            textbook->del(textbook->get_root(), key, absent);
        }
    }

    void rebuild()
    {
        variant = std::make_unique<RB>();
        textbook = std::make_unique<Textbook>();
        for (const rbshell::Command& command : kept) {
            apply(command);
        }
    }

    std::unique_ptr<RB> variant = std::make_unique<RB>();
    std::unique_ptr<Textbook> textbook = std::make_unique<Textbook>();
    std::vector<rbshell::Command> kept;
};

struct Script {
    std::string name;
    std::vector<std::string> lines;
};

void expect_both_trees(const rbshell::Session& session, const BothTrees& model,
                       const std::string& where)
{
    EXPECT_EQ(picture(session.tree()), model.variant_picture()) << where;
    EXPECT_EQ(picture(session.textbook()), model.textbook_picture()) << where;
    EXPECT_EQ(session.undo_depth(), model.commands_kept()) << where;
}

void expect_as_both_trees(const Script& script, const rbshell::Options& options)
{
    rbshell::Session session(options);
    BothTrees model;
    for (std::size_t i = 0; i < script.lines.size(); ++i) {
        const std::string& line = script.lines[i];
        session.run(line);
        model.run(line);
        expect_both_trees(session, model,
                          script.name + ", line " + std::to_string(i + 1) + ": " + line);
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
    };
    return table;
}

TEST(TreeChoice, EveryCommandRunsOnBothTreesWhicheverAreShown)
{
    for (const Script& script : scripts()) {
        expect_as_both_trees(script, script_options());
        expect_as_both_trees(script, shell_test::quiet_options());
    }
}

// The choice of trees changes what is shown, never the trees: the same
// script under each choice shows each tree as the others do.
TEST(TreeChoice, TheChoiceChangesWhatIsShownAlone)
{
    for (const Script& script : scripts()) {
        std::vector<std::string> seen;
        for (const char* choice : {"tree variant", "tree textbook", "tree both"}) {
            rbshell::Session session(shell_test::quiet_options());
            std::string trees;
            for (const std::string& line : script.lines) {
                if (line.rfind("tree ", 0) == 0) {
                    continue;
                }
                session.run(choice);
                session.run(line);
                trees += picture(session.tree()) + picture(session.textbook());
            }
            seen.push_back(trees);
        }
        EXPECT_EQ(seen[0], seen[1]) << script.name;
        EXPECT_EQ(seen[0], seen[2]) << script.name;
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

TEST(TreeChoice, RandomScriptsRunOnBothTrees)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const Script script = random_script(seed);
        expect_as_both_trees({"seed " + std::to_string(seed), script.lines},
                             shell_test::quiet_options());
    }
}

// Lines that make both trees work, with a stop due at any moment of the
// last.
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

rbshell::Result run_stoppable(rbshell::Session& session, const std::string& line,
                              const volatile std::sig_atomic_t* stop)
{
    rbshell::RunOptions how;
    how.stop = stop;
    return session.run(line, how);
}

// Ctrl-C at some moment of a long command: however far it got, both trees
// are as they were before it, and everything after goes on as the trees
// driven straight through the library do. The moments are a timer's; each
// gives a different stop, or none.
TEST(TreeChoice, CtrlCAnywhereInALinePutsBothTreesBack)
{
    static volatile std::sig_atomic_t not_pressed = 0;
    const std::string last = "remove 3000..9000";
    for (const long micros : {50L, 300L, 1000L, 2500L, 20000L}) {
        const std::string where = std::to_string(micros) + " us";
        rbshell::Session session(shell_test::quiet_options());
        BothTrees model;
        for (const std::string& line : long_script()) {
            run_stoppable(session, line, &not_pressed);
            model.run(line);
        }
        alarmed = 0;
        alarm_in(micros);
        const rbshell::Result result = run_stoppable(session, last, &alarmed);
        disarm();
        if (!result.stopped) {
            model.run(last);
        }
        expect_both_trees(session, model, where);
        for (const std::string line : {"insert 99999 -5", "undo", "undo", "undo"}) {
            run_stoppable(session, line, &not_pressed);
            model.run(line);
            std::string at = where;
            at.append(", ").append(line);
            expect_both_trees(session, model, at);
        }
    }
}

} // namespace
