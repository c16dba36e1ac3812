// What runs the shell's commands on the session's two trees: the trees with
// what undo and Ctrl-C keep of them, the settings the commands change, the
// quiz or try going on, and the line being run. The command table
// (commands/table.h) names a member of this class for each command; the
// session (session.h) hands it one line at a time.

#ifndef RED_BLACK_SHELL_RUNNER_H
#define RED_BLACK_SHELL_RUNNER_H

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "core/step_record.h"
#include "core/which_tree.h"
#include "learn/quiz_driver.h"
#include "learn/rule_watch.h"
#include "learn/try_driver.h"
#include "session/change.h"
#include "session/result.h"
#include "session/session.h"
#include "session/trees.h"
#include "show/trace.h"

namespace rbshell {

// A stream buffer that appends everything written to it to a string, so
// that what the tree library writes lands, in order, among the shell's own
// lines.
class StringSink : public std::streambuf {
public:
    void target(std::string* text) { out = text; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    std::string* out = nullptr;
};

class Runner {
public:
    explicit Runner(Options options) : options(options) {}
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    void run(std::string_view text, Result& result, const RunOptions& how);
    // From the next line on, whether the lines are shown as they are typed.
    void lines_echoed(bool echoed) { options.echoed = echoed; }
    void abandon(Result& result, Abandon why);
    Waiting waiting() const;
    Awaiting awaiting() const;
    // The keys the trees hold.
    std::size_t size() const { return trees.variant.size(); }
    // The keys of the trees as they are shown: during a try, the learner's.
    std::size_t keys_shown() const;
    std::size_t undo_depth() const;
    // A tree's root as the commands show it: during a try, the learner's.
    const Node* root(TreeKind tree) const;
    TreeRoots roots() const;

    // The commands, as the table (session/commands.cpp) names them.
    void insert(const Command& command);
    void remove(const Command& command);
    void print(const Command& command);
    void report(const Command& command);
    void check(const Command& command);
    void steps_switch(const Command& command);
    void predict_switch(const Command& command);
    void start_try(const Command& command);
    void choose_tree(const Command& command);
    void insert_random(const Command& command);
    void undo(const Command& command);
    void redo(const Command& command);
    void clear(const Command& command);
    void help(const Command& command);
    void quit(const Command& command);

    Options options;
    Trees trees;
    bool steps = false;
    bool predicting = false; // predict on
    Shown shown = Shown::variant;
    QuizDriver quizzes; // of the last command, while it asks
    TryDriver attempt;  // the try going on, if any

private:
    void take_line();
    // The tree chosen, or the variant when both are.
    TreeKind chosen() const
    {
        return shown == Shown::textbook ? TreeKind::textbook : TreeKind::variant;
    }
    Cost& spend(TreeKind tree) { return spent.at(index_of(tree)); }
    bool tracing() const { return steps || how.record_steps; }
    bool traced(TreeKind tree) const { return tracing() && shows(shown, tree); }
    void fail(std::string message);
    bool room_for(std::size_t keys);
    void insert_keys(Change& change);
    void insert_random_keys(Change& change);
    void remove_keys(Change& change);
    void draw_picture();
    bool picture_fits(TreeKind tree);

    bool stop_asked();
    void put_back(Change& change);
    void say_stopped(const Command& command, std::size_t keys_done);
    void keep_within_budget();
    bool step_both(bool (Journal<RB>::*variant_way)(const volatile std::sig_atomic_t*),
                   bool (Journal<Textbook>::*textbook_way)(const volatile std::sig_atomic_t*),
                   bool (Journal<RB>::*variant_back)(const volatile std::sig_atomic_t*));
    void start_command(Change& change, std::size_t changes);
    void set_observers(Change& change);
    void clear_observers(Change& change);
    void each_key(Change& change, const KeyRange& range,
                  void (Runner::*one)(Change&, std::int32_t));
    void begin_key(Change& change, bool inserting, std::int32_t key);
    void open_steps(Change& change, TreeKind tree);
    void insert_key(Change& change, std::int32_t key);
    void remove_key(Change& change, std::int32_t key);
    void end_key(Change& change);
    void finish_command(Change& change, bool differs, bool drawn);
    void keep_command();
    void draw_after_change();
    void caption();
    void say(std::string_view text);
    std::size_t width() const;

    void change_keys(Change& change, void (Runner::*run_keys)(Change&));
    void note_unquizzed();
    bool logging(const Change& change, TreeKind tree) const;
    void take_move();
    void draw_learners_tree();
    void take_back_try();
    void finish_try();
    void keep_learners_tree(TreeKind tried, bool inserting, std::int32_t key);
    std::string caption_text() const;

    void observe(Change& change, TreeKind tree, const Step& step);
    bool within_trace_limit(Change& change);
    void add_trace(const Change& change, StepRecord step, bool shown = true);

    std::array<Cost, 2> spent; // the line's work on each tree

    Command command; // the line's command, read into storage kept from line to line
    std::string error;
    Result* result = nullptr;
    RunOptions how;                // of the line being run
    std::string_view line;         // the line being run
    StringSink sink;               // appends to the result's output
    std::ostream out{&sink};       // what the library writes for the line
    std::ostream discard{nullptr}; // the library's text for a tree not shown, or run again
    bool listening = false;        // the line may be stopped now (RunOptions::stop)
    bool stopping = false;         // the line is being stopped
    bool headed = false;           // the line is headed: it drew a picture, or what stands for it

    std::array<RuleWatch, 2> rules; // over each traced tree's steps
};

} // namespace rbshell

#endif
