// The shell's commands over one tree, independent of any terminal: a caller
// hands in one line of text at a time and gets back, kept apart, the error
// messages, the text to show, and the steps the tree took. The terminal
// program (main.cpp) and a web page use it alike.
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
// A line with an error changes nothing and leaves output empty; the
// messages name the word at fault and what was expected, one line each.
//
// Nothing here writes to standard output or standard error: what the tree
// library writes (pictures, node reports, the absent-key line) is written
// into the result, in order among the shell's own lines.

#ifndef RED_BLACK_SHELL_SESSION_H
#define RED_BLACK_SHELL_SESSION_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Red-Black.h"
#include "command.h"

namespace rbshell {

// The most keys the tree may hold; an insert or random that would take it
// past this is refused whole.
constexpr std::size_t MAX_TREE_SIZE = 2'000'000;

// Above this many keys the picture after a change gives way to one line
// with the size and height; `print` still draws the whole tree.
constexpr std::size_t AUTO_PICTURE_LIMIT = 100;

// `print` refuses a picture larger than this many bytes (a path of about
// 4,000 levels): it would take too long to draw and too much memory to hold.
constexpr std::size_t MAX_PICTURE_BYTES = 64u << 20;

// Undo reaches back over the last UNDO_COMMANDS commands that changed the
// tree, or to the empty tree, as long as those commands together inserted
// and removed at most UNDO_KEYS keys; past that the oldest are forgotten.
constexpr std::size_t UNDO_COMMANDS = 1000;
constexpr std::size_t UNDO_KEYS = 8'000'000;

// The step trace of one command stops after this many entries (with one
// more entry, and with `steps on` a line, saying so); the command itself
// goes on to the end.
constexpr std::size_t MAX_TRACED_STEPS = 10'000;

// Lines longer than this are refused unread (the reader in main.cpp and the
// session both enforce it).
constexpr std::size_t MAX_LINE_BYTES = 16u << 20;

// One node of a tree as it stood at some moment, in a plain form that stays
// valid after the tree has moved on. The nodes of a TreeShape are listed in
// key order (in-order), so a node's position is its place from the left;
// rotations keep every node's position, so a position names the same node
// from one step to the next. `parent`, `left`, `right` are positions, -1 for
// none.
struct ShapeNode {
    std::int32_t key = 0;
    bool red = false;
    std::int32_t parent = -1;
    std::int32_t left = -1;
    std::int32_t right = -1;
};

struct TreeShape {
    std::vector<ShapeNode> nodes; // in key order
    std::int32_t root = -1;       // position of the root, -1 for an empty tree
};

// What `check` finds in a tree, read off its shape, with a witness for each
// rule that fails; nodes are named by their positions in the shape. The
// walk goes down from the root with a stack, taking the right child first,
// and looks at each node's left, then right, child; the witnesses are the
// first it meets.
struct BlackPath {
    std::size_t blacks = 0; // black nodes on the path from the root
    std::int32_t at = -1;   // the node whose absent child ends the path
    bool left = false;      // which of its children that is
};

struct Findings {
    std::size_t nodes = 0;
    std::size_t height = 0;    // edges on the longest path down
    std::size_t depth_sum = 0; // the root's depth is 0
    bool root_red = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> red_pairs; // red parent, red child
    BlackPath fewest; // a path down to an absent child with the fewest black nodes
    BlackPath most;   // and one with the most
};

Findings check_tree(const TreeShape& tree);

// A node a step names: its key, and its position in the step's `tree` when
// that was recorded (-1 otherwise, or when `present` is false).
struct NodeRef {
    bool present = false;
    std::int32_t key = 0;
    std::int32_t position = -1;
};

// One step of an insertion or a removal, as the tree reported it, or the
// heading that opens the steps of one key ("insert 4"): a heading has depth
// 0, kind `pass`, numbers 0, no nodes and no tree, and is not a step of the
// tree. A step player shows the tree before the first step from shape(),
// taken before run().
struct TraceStep {
    Step::Kind kind = Step::Kind::pass;
    bool inserting = false;                   // the step belongs to an insertion (else a removal)
    std::int32_t key = 0;                     // the key being inserted or removed
    std::size_t key_index = 0;                // which key of the command, counting from 0
    NodeRef node, parent, uncle, grandparent; // as Step names them
    std::size_t number = 0, last = 0, count = 0; // pass numbers, as in Step
    std::string text; // the trace line, as `steps on` shows it, without its
                      // indentation and newline
    int depth = 0;    // its indentation: 0 for a key's heading, 1 for a
                      // pass or a removal case, 2 for what a pass does
    bool has_tree = false;
    TreeShape tree; // the whole tree just after the step, when recorded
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
    // Every step of the command's insertions and removals, in order, when
    // RunOptions::record_steps is set or `steps on` is in force.
    std::vector<TraceStep> steps;
    // The tree is not what it was before the line (`clear` of an empty tree
    // counts as a change; undo passes over such commands).
    bool changed = false;
    bool quit = false; // the line was `quit`
    // The line as a record of the session should keep it, so that running
    // the kept lines again gives the same trees: the line itself, or for a
    // `random` without a seed, the same command with the seed it used.
    std::string kept_line;

    // Empties everything, keeping the storage. Inline: it runs before every
    // line, and for nearly every line there is nothing to empty.
    void clear()
    {
        errors.clear();
        output.clear();
        steps.clear();
        changed = false;
        quit = false;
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
};

// How one line runs, chosen for each call.
struct RunOptions {
    // When not 0, put at the head of every error message ("line 3: ...").
    std::size_t line_number = 0;
    // Keep this line's steps in Result::steps, also with `steps off`; the
    // trace goes into the output only while `steps on` is in force.
    bool record_steps = false;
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

    // The tree, to read after a command through get_root() and the node
    // accessors. It belongs to the session and is replaced by `clear` and
    // `undo`, so take it afresh after each command.
    const RB& tree() const;
    std::size_t size() const;
    bool steps_on() const;
    // How many commands `undo` can take back now.
    std::size_t undo_depth() const;

    // The tree as it stands, in plain form.
    TreeShape shape() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

// The text of `help`: every command on one screen, with the limits above.
std::string help_text();

} // namespace rbshell

#endif
