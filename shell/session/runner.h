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
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "core/step_record.h"
#include "core/which_tree.h"
#include "exercise/instance.h"
#include "exercise/progress.h"
#include "export/document.h"
#include "export/kept_steps.h"
#include "learn/quiz_driver.h"
#include "learn/rule_watch.h"
#include "learn/try_driver.h"
#include "session/change.h"
#include "session/result.h"
#include "session/session.h"
#include "session/trees.h"
#include "show/trace.h"
#include "show/two_three_four_steps.h"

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
    // The next slice of the command run in slices, if one goes on.
    void go_on(Result& result, std::size_t slice_keys);
    bool going_on() const { return sliced != nullptr; }
    // From the next line on, whether the lines are shown as they are typed.
    void lines_echoed(bool echoed)
    {
        options.echoed = echoed;
        quizzes.set_echoed(echoed);
    }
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
    void choose_view(const Command& command);
    void insert_random(const Command& command);
    void undo(const Command& command);
    void redo(const Command& command);
    void clear(const Command& command);
    void export_file(const Command& command);
    void help(const Command& command);
    void quit(const Command& command);

    // Export (session/exporting.cpp): the file `request` asks for, of the
    // trees shown or the steps of the last change, into `text`; false with
    // the message in `error`. The same for the shell's export and the page.
    bool export_text(const ExportRequest& request, std::size_t width, std::string& text,
                     std::string& error);
    // Exercises (session/exercise.cpp): an instance of a case on a fresh
    // tree, its quiz or try run as typed lines would run it, graded once it
    // is over; and the record of the grades.
    void exercise(const Command& command);
    void next_instance(const Command& command);
    void show_answer(const Command& command);
    void progress(const Command& command);
    Progress record;

    Options options;
    Trees trees;
    bool steps = false;
    bool predicting = false; // predict on
    Shown shown = Shown::variant;
    View view = View::red_black; // what a change draws
    QuizDriver quizzes;          // of the last command, while it asks
    TryDriver attempt;           // the try going on, if any

private:
    // The tree chosen, or the variant when both are.
    TreeKind chosen() const
    {
        return shown == Shown::textbook ? TreeKind::textbook : TreeKind::variant;
    }
    Cost& spend(TreeKind tree) { return spent.at(index_of(tree)); }
    bool tracing() const { return steps || how.record_steps; }
    bool traced(TreeKind tree) const { return tracing() && shows(shown, tree); }
    void take_line();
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
    bool run_ranges(Change& change, void (Runner::*one)(Change&, std::int32_t));
    void run_keys(const Command& command, void (Runner::*keys)(Change&));
    void first_slice(Change& change, void (Runner::*keys)(Change&));
    bool in_slice(Change& change);
    void note_cost();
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
    bool quiz_draws(TreeKind tree) const;
    bool show_quizzed_tree(std::string_view text);
    void take_move();
    void draw_learners_tree();
    void take_back_try();
    void finish_try();
    void keep_learners_tree(TreeKind tried, bool inserting, std::int32_t key);
    std::string caption_text() const;

    // An exercise's parts (session/exercise.cpp).
    bool exercise_words();
    void start_instance(bool quiz, const ExerciseCase& exercise, std::uint64_t seed);
    void run_as_typed(std::string_view text, Result& part);
    void answer_quiz(std::string_view text);
    void answer_instance();
    void confirm_reset();
    std::string reset_question() const;
    void grade_instance();

    void observe(Change& change, TreeKind tree, const Step& step);
    bool within_trace_limit(Change& change);
    void add_trace(const Change& change, StepRecord step, bool shown = true);

    // The 2-3-4 tree (session/view.cpp): `print 234`, what a change draws
    // with `view 234` or `view both`, and each traced step read in its
    // terms while the tree is small enough to be kept with the step.
    void draw_234(bool captioned);
    void draw_in_view();
    bool reads_234(TreeKind tree) const;
    void begin_234(TreeKind tree);
    void trace_234(const Change& change, const StepRecord& record, bool shown_step);
    std::size_t step_tree_keys() const;
    std::array<FourFollower, 2> followers; // over each traced tree's steps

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

    // A command of keys run in slices (RunOptions::slice_keys), between
    // them: its command and line, what it has done, how its keys run, and
    // the line's options and the line to keep.
    struct Sliced {
        Sliced(const Command& typed, std::string_view text, const RunOptions& options)
            : command(typed), line(text), how(options)
        {
        }
        Command command;
        std::string line;
        RunOptions how;
        Change change{command};
        void (Runner::*keys)(Change&) = nullptr;
        std::string kept_line;
    };
    std::unique_ptr<Sliced> sliced;

    std::array<RuleWatch, 2> rules; // over each traced tree's steps
    std::string tried_line;         // done: the try's command, as the steps kept name it

    // The steps of the last command that changed the trees, for export.
    KeptSteps kept;
    // The command running as the steps kept name it.
    std::string_view change_line() const;
    bool export_document(const ExportRequest& request, Document& document, std::string& error);

    std::optional<Instance> instance; // the last exercise's, while the session has it
    bool instance_going = false;      // its quiz or try waits for the learner
    bool answer_shown = false;        // `answer` was said during it
    bool predicting_before = false;   // predict, as it was before the instance
    bool confirming = false;          // progress reset waits for y or n
};

} // namespace rbshell

#endif
