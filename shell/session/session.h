// The shell's commands, independent of any terminal: a caller hands in one
// line of text at a time and gets back, kept apart, the error messages, the
// text to show, and the steps the trees took. The terminal program
// (main.cpp) and a web page use it alike.
//
//     rbshell::Options options;           // colour off, pictures on
//     options.step_tree_limit = 300;      // steps kept with the tree at each
//     rbshell::Session session(options);
//     rbshell::RunOptions how;
//     how.record_steps = true;            // keep this line's steps
//     rbshell::Result result;
//     session.run("insert 1..7", result, how);
//     // result.errors: empty; result.output: the picture, exactly the
//     // library's bytes; result.steps: every step the insertions took.
//     const RB& tree = session.tree();    // read it through get_root()
//
// The session holds two trees, and every command runs on both as it comes,
// in the same order: the variant (this library's RB) and the textbook tree
// (Textbook). `tree variant|textbook|both` chooses which of them the
// commands show: pictures, steps, check and report. The variant is chosen
// until a `tree` line says otherwise. So switching loses nothing, and undo
// takes back the same command on both.
//
// A line with an error changes nothing and leaves output empty; the
// messages name the word at fault and what was expected, one line each,
// however long.
//
// Nothing here writes to standard output or standard error: what the tree
// library writes (pictures, node reports, the absent-key line) is written
// into the result, in order among the shell's own lines.
//
// Two ways of learning by doing take the lines that follow a command:
// with `predict on`, an insert or remove of one key runs, then asks before
// each of its steps what comes next (quiz_driver.h); `try insert K` and
// `try remove K` hand the learner a tree to repair (try_driver.h). While
// one of them waits, Result::waiting says for what, each line goes to it,
// and a front end that cannot hand over another line (Ctrl-C, the input's
// end) calls abandon().

#ifndef RED_BLACK_SHELL_SESSION_H
#define RED_BLACK_SHELL_SESSION_H

#include <csignal>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Red-Black.h"
#include "Textbook.h"
#include "commands/command.h"
#include "core/shape.h"
#include "core/shell_limits.h"
#include "core/view.h"
#include "core/which_tree.h"
#include "exercise/progress.h"
#include "learn/awaiting.h"
#include "session/result.h"
#include "show/trace.h"

namespace rbshell {

class Runner;

struct Options {
    bool quiet = false; // no automatic picture after a change
    bool color = false; // red keys and tags in red (ANSI codes)
    // Record the whole tree in every step while it has at most this many
    // keys (0: never). Only used when steps are recorded. Each recorded
    // tree takes 20 bytes a node, and a command may record up to
    // MAX_TRACED_STEPS of them, so keep this small (a few hundred).
    std::size_t step_tree_limit = 0;
    // Head a line that draws a picture, or the line that stands for a large
    // tree's, with the line itself ("line 3, insert 5:"), above all it
    // shows, in lines run with a line number: for a script, whose lines the
    // reader does not see.
    bool captions = false;
    // The lines are shown as they are typed (a terminal echoes them), so
    // the step trace leaves out the heading that would repeat a command of
    // one key; Result::steps keeps it.
    bool echoed = false;
    // The columns of the screen. Two pictures side by side may take them
    // (`tree both`); wider ones are drawn one above the other. The shell's
    // own lines (the trace, where the trees first differ, check, notices,
    // help, a try's words) are broken between words to fit them
    // (show/fit_to_width.h); pictures and what the library writes never are, nor
    // what a quiz writes, its steps among them. RunOptions::width overrides
    // it.
    std::size_t width = DEFAULT_WIDTH;
};

// How one line runs, chosen for each call.
struct RunOptions {
    // When not 0, put at the head of every error message ("line 3: ...").
    std::size_t line_number = 0;
    // Keep this line's steps in Result::steps, also with `steps off`; the
    // trace goes into the output only while `steps on` is in force.
    bool record_steps = false;
    // When set, the line may be stopped half-way: a signal handler (Ctrl-C)
    // makes *stop non-zero, and the session, which looks after every key
    // that insert, remove, random or undo runs, stops there. It puts the
    // trees back as they were before the line; the undo history and
    // everything else are as they were. Keeping what that needs costs at
    // most as much time as the lines themselves (rollback.h).
    const volatile std::sig_atomic_t* stop = nullptr;
    // When not 0, the columns of the screen for this line, in place of
    // Options::width: a terminal's width as it is now.
    std::size_t width = 0;
    // When not 0, an insert, remove or random of more keys than this runs
    // this many, and the result says it goes on (Result::going_on):
    // go_on() runs the next slice, abandon() stops it and puts the trees
    // back, as Ctrl-C does. Between slices a caller with one thread, as a
    // page, shows progress and lets Stop be clicked.
    std::size_t slice_keys = 0;
};

class Session {
public:
    explicit Session(Options options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs one line. `line` is one line of input without its newline (a CR
    // at its end is ignored); any bytes are accepted. The result is cleared
    // first, so one Result can serve every line.
    void run(std::string_view line, Result& result, const RunOptions& how = {});
    Result run(std::string_view line, const RunOptions& how = {});
    // Breaks off the quiz or the try waiting for a line, when no line will
    // come (Ctrl-C at its prompt, or the input's end): a quiz shows the rest
    // of its steps and the score of what was answered, then what its
    // command showed; a try is given up, and the tree stays as it was
    // before it. Does nothing while a command is awaited.
    void abandon(Result& result, Abandon why);
    // The next slice of a command run in slices (RunOptions::slice_keys,
    // the next slice's size), while one goes on; else nothing. While one
    // goes on, run() refuses every line.
    void go_on(Result& result, std::size_t slice_keys);
    bool going_on() const;
    // From the next line on, whether the lines are shown as they are typed
    // (Options::echoed): for a front end that runs a script first and then
    // goes on with lines typed at a terminal, a quiz already begun too.
    void lines_echoed(bool echoed);

    // The trees, to read after a command through get_root() and the node
    // accessors: the variant, the textbook tree, or either one's root. They
    // belong to the session and are replaced by `clear` and `undo`, so take
    // them afresh after each command. During a try the tree tried is the
    // learner's, as print shows it.
    const RB& tree() const;
    const Textbook& textbook() const;
    const Node* root(TreeKind which) const;
    // The keys each tree holds (before a try going on).
    std::size_t size() const;
    bool steps_on() const;
    bool predicting() const; // predict on
    // Which trees the commands show.
    Shown shown() const;
    // What a change draws (`view rb|234|both`).
    View view() const;
    // How many commands `undo` can take back now; each will change the trees.
    std::size_t undo_depth() const;
    // What undo keeps of both trees, in bytes (within UNDO_BYTES).
    std::size_t undo_bytes() const;
    // What the next line is taken for; and with it, as Result::waiting has it.
    Awaiting awaiting() const;
    Waiting waiting() const;

    // A tree as it stands, in plain form.
    TreeShape shape(TreeKind which = TreeKind::variant) const;

    // The file `export` would write for `request` (see `help export`), of
    // the trees shown or the steps of the last change, for a front end that
    // saves it itself; false with a one-line message in `error`.
    // The steps are made when first asked for, by running the last change
    // again on copies of the trees (export/kept_steps.h).
    bool exported(const ExportRequest& request, std::string& text, std::string& error);
    // The record of exercises: each case's attempts and grades. A front end
    // puts in the record it kept, and keeps it again once a line changed
    // it (Result::exercise.recorded), saying so with Progress::kept().
    const Progress& progress() const;
    Progress& progress();

private:
    std::unique_ptr<Runner> impl;
};

// The text of `help`: every command on one screen, with the limits; or a
// paragraph on how a quiz (`help predict`) or a try (`help try`) goes.
std::string help_text(HelpTopic topic = HelpTopic::commands);

} // namespace rbshell

#endif
