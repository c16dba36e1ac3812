// The steps of the last command that changed the trees, each with the tree
// as it stood, for `export ... steps`. A command on small trees (at most
// EXPORT_TREE_KEYS keys all through it) keeps a copy of each tree as it
// was before it, and its keys; the steps are made from them when they are
// first asked for, by running the keys again through copies of the trees,
// with an observer that records each step and the tree then. So no command
// sets an observer for them, and one on a large tree keeps nothing at all.
// Recording each step with its tree as the command ran took 3.9 times the
// instructions on bench/shell_bench's script of 10^5 lines (whose first and
// last few hundred lines run on small trees), and bench/shell_speed.sh's
// ratio to the API went from 1.8 to 2.4; copying the trees costs that
// script 3 %, most of it in those few hundred lines.
// A command that changed nothing leaves the last change's steps as they
// were.

#ifndef RED_BLACK_SHELL_KEPT_STEPS_H
#define RED_BLACK_SHELL_KEPT_STEPS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "core/shape.h"
#include "core/step_record.h"
#include "core/which_tree.h"
#include "session/trees.h"

namespace rbshell {

// Why the last change has no steps to export, or that it has.
enum class StepsKept {
    none_yet,  // no command has changed the trees
    kept,      // the steps are kept
    too_large, // the trees held more than EXPORT_TREE_KEYS keys
    too_many,  // the command took more than EXPORT_STEPS steps
    no_steps,  // the change was undo, redo or clear, or a tree repaired by hand
};

// The keys a command ran, in order: its ranges, or `random`'s count of keys
// from its seed.
struct ChangeKeys {
    bool inserting = true;
    std::vector<KeyRange> ranges;
    bool random = false;
    std::uint64_t seed = 0;
    std::size_t count = 0;
};

class KeptSteps {
public:
    // `command` begins, and its trees hold at most `largest` keys while it
    // runs: if that is few enough, the trees under `roots` (each of `size`
    // keys) are copied, and its keys noted. Whether it is kept.
    bool begin(const Command& command, std::size_t largest, const TreeRoots& roots,
               std::size_t size);
    // The seed `random` drew its keys from, once it has one.
    void seed_is(std::uint64_t seed) { running.keys.seed = seed; }
    // The command has changed the trees: it is the last change; `line` is
    // the command as it was typed (shown_line() words it, when it is told).
    void keep(std::string_view line);
    // The command changed nothing, or was stopped: the last change stays.
    void drop() { kept_now = false; }
    // The trees were changed without steps (undo, redo, clear, a repair kept).
    void changed_without_steps(std::string_view line);

    // The steps of the last change on each tree, in the order the trace
    // lists them (each key on the variant, then on the textbook tree),
    // each recorded with its tree; none past EXPORT_STEPS, and then why()
    // says so. Made the first time they are asked for.
    const std::vector<StepRecord>& steps();
    StepsKept why() const { return status; }
    // The trees before the last change, the variant's then the textbook's,
    // once its steps are made.
    const std::array<TreeShape, 2>& before() const { return last_before; }
    // The command whose steps these are, or that left none, as typed; ""
    // for a change on trees too large.
    const std::string& line() const { return last_line; }

private:
    struct Change {
        std::array<TreeCopy, 2> before; // the variant, the textbook tree
        ChangeKeys keys;
    };
    void make_steps();

    bool kept_now = false; // the command running is kept
    Change running;
    Change last;
    bool made = false;
    std::vector<StepRecord> last_steps;
    std::array<TreeShape, 2> last_before;
    std::string last_line;
    StepsKept status = StepsKept::none_yet;
};

} // namespace rbshell

#endif
