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
// The session holds two trees, which take the same keys in the same order:
// the variant (this library's RB) and the textbook tree (Textbook).
// `tree variant|textbook|both` chooses which of them the commands run on
// and show: pictures, steps, check and report. The variant is chosen until
// a `tree` line says otherwise. A tree not chosen keeps the commands it
// misses and runs them, quietly and in order, once it is chosen again, or
// read through the accessors below, or before a command that would leave
// more than Options::missed_limit changes waiting. (With the textbook tree
// alone chosen, a removal that finds none of its keys runs on the variant
// too: only the variant's passes tell whether it changed anything.) So
// switching loses nothing: each tree is always the one every command would
// have made, and undo takes back the same command on both (on a tree
// behind, by dropping the last command it missed).
//
// A line with an error changes nothing and leaves output empty; the
// messages name the word at fault and what was expected, one line each.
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
#include "core/shell_limits.h"
#include "core/which_tree.h"
#include "session/awaiting.h"
#include "show/shape.h"
#include "show/trace.h"

namespace rbshell {

// The work a line made the trees do, counted rather than timed. Each
// figure counts the work of the tree that did the more of it: both trees
// take the keys of a command run on both, and a tree catching up takes
// the keys of the commands it missed.
struct Cost {
    std::size_t keys = 0;   // keys inserted or removed, undo's running again included
    std::size_t copied = 0; // nodes copied into or out of the copies undo keeps
};

struct Result {
    // One message per error, each a single line without its newline. Any
    // error means the command changed nothing.
    std::vector<std::string> errors;
    // What the terminal prints on standard output for the line, with every
    // line ended by a newline: the step trace (when `steps on`), the
    // library's own text (pictures, node reports, the absent-key line), the
    // check report, help, notices. Colour codes only if Options::color.
    std::string output;
    // Every step of the command's insertions and removals on the trees
    // shown, in order (with `tree both`, each key's on the variant, then on
    // the textbook tree), when RunOptions::record_steps is set or `steps on`
    // is in force.
    std::vector<TraceStep> steps;
    // With `tree both`: where the two trees first differ after a key whose
    // steps differ from the textbook's, and why, as departure_line() gives
    // it; also in `output`, before the pictures. Empty when the steps agree,
    // or when they differ only because the trees already did.
    std::string difference;
    // The trees are not what they were before the line, and undo can take
    // the line back. A command whose changes all cancel out (removals of
    // absent keys whose passes rotate and rotate back) has not changed them.
    bool changed = false;
    bool quit = false; // the line was `quit`
    // The line was stopped half-way (RunOptions::stop): it left everything
    // as it was, and the output is one line saying so.
    bool stopped = false;
    // The line as a record of the session should keep it, so that running
    // the kept lines again gives the same trees: the line itself, or for a
    // `random` without a seed, the same command with the seed it used.
    std::string kept_line;
    Cost cost;
    // What the session takes the next line for: a command, or the answer
    // to the question shown, or a move of the try going on.
    Waiting waiting;

    // Empties everything, keeping the storage.
    void clear()
    {
        errors.clear();
        output.clear();
        steps.clear();
        difference.clear();
        changed = false;
        quit = false;
        stopped = false;
        kept_line.clear();
        cost = {};
        waiting = {};
    }
};

struct Options {
    bool quiet = false; // no automatic picture after a change
    bool color = false; // red keys and tags in red (ANSI codes)
    // Record the whole tree in every step while it has at most this many
    // keys (0: never). Only used when steps are recorded. Each recorded
    // tree takes 20 bytes a node, and a command may record up to
    // MAX_TRACED_STEPS of them, so keep this small (a few hundred).
    std::size_t step_tree_limit = 0;
    // Head each picture, and the line that stands for a large tree's, with
    // the line that drew it ("line 3, insert 5:"), in lines run with a
    // line number: for a script, whose lines the reader does not see.
    bool captions = false;
    // The lines are shown as they are typed (a terminal echoes them), so
    // the step trace leaves out the heading that would repeat a command of
    // one key; Result::steps keeps it.
    bool echoed = false;
    // The columns two pictures side by side may take (`tree both`); wider
    // ones are drawn one above the other. RunOptions::width overrides it.
    std::size_t width = DEFAULT_WIDTH;
    // The most changes a tree not chosen keeps waiting (one command's, if
    // it has more); a command that would take them past this first has the
    // tree run them. Tests lower it to see that happen.
    std::size_t missed_limit = MAX_MISSED_OPS;
    // Every command runs on both trees as it comes, whichever are chosen:
    // the plain way, which costs both trees' work on every key, and which
    // tests hold the session's own way against.
    bool every_tree = false;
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
    // most as much time as the lines themselves (rollback.h). A tree
    // running the commands it missed (before a `tree` line's choice, or
    // before a command) stops there too: the commands it ran stay run, the
    // rest wait, and the line is stopped before it does anything else.
    const volatile std::sig_atomic_t* stop = nullptr;
    // When not 0, the columns for this line's pictures side by side, in
    // place of Options::width: a terminal's width as it is now.
    std::size_t width = 0;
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

    // The trees, to read after a command through get_root() and the node
    // accessors: the variant, the textbook tree, or either one's root. They
    // belong to the session and are replaced by `clear` and `undo`, so take
    // them afresh after each command. A tree not chosen first runs the
    // commands it missed, to the end, however long they take; a caller that
    // reads only the trees chosen (shown()) never waits for that. During a
    // try the tree tried is the learner's, as print shows it.
    const RB& tree() const;
    const Textbook& textbook() const;
    const Node* root(TreeKind which) const;
    // The keys each tree holds (before a try going on).
    std::size_t size() const;
    bool steps_on() const;
    bool predicting() const; // predict on
    // Which trees the commands show.
    Shown shown() const;
    // How many commands `undo` can take back now; each will change the trees.
    std::size_t undo_depth() const;
    // What the next line is taken for; and with it, as Result::waiting has it.
    Awaiting awaiting() const;
    Waiting waiting() const;

    // A tree as it stands, in plain form; a tree not chosen is brought up
    // to date first, as above.
    TreeShape shape(TreeKind which = TreeKind::variant) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

// The text of `help`: every command on one screen, with the limits; or a
// paragraph on how a quiz (`help predict`) or a try (`help try`) goes.
std::string help_text(HelpTopic topic = HelpTopic::commands);

} // namespace rbshell

#endif
