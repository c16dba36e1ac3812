// The steps of the last command that changed the trees, each with the tree
// as it stood, kept for `export ... steps`: while a command runs its steps
// gather; once it has changed the trees they become the last change's, and
// a command that changed nothing leaves the last change's as they were.
// Only a command on small trees gathers any (EXPORT_TREE_KEYS), so that on
// a large tree the session sets no observer for them.

#ifndef RED_BLACK_SHELL_KEPT_STEPS_H
#define RED_BLACK_SHELL_KEPT_STEPS_H

#include <cstddef>
#include <string>
#include <vector>

#include "core/step_record.h"

namespace rbshell {

// Why the last change has no steps to export, or that it has.
enum class StepsKept {
    none_yet,  // no command has changed the trees
    kept,      // the steps are kept
    too_large, // the trees held more than EXPORT_TREE_KEYS keys
    too_many,  // the command took more than EXPORT_STEPS steps
    no_steps,  // the change was undo, redo or clear, or a tree repaired by hand
};

class KeptSteps {
public:
    // A command begins that may change the trees, which will hold at most
    // `largest` keys while it runs; whether its steps are gathered.
    bool begin(std::size_t largest);
    // Whether the steps of the command running are being gathered.
    bool gathering() const { return gathering_now; }
    // One step, recorded with its tree; past EXPORT_STEPS the command's
    // steps are dropped and gathering stops (gathering() says so).
    void add(StepRecord step);
    // The command has changed the trees: what it gathered, or why nothing,
    // is the last change's; `line` is the command as a caption shows it.
    void keep(const std::string& line);
    // The command changed nothing, or was stopped: the last change's stay.
    void drop();
    // The trees were changed without steps (undo, redo, clear, a repair kept).
    void changed_without_steps(const std::string& line);

    StepsKept why() const { return status; }
    const std::vector<StepRecord>& steps() const { return last; }
    // The command whose steps these are, or that left none.
    const std::string& line() const { return last_line; }

private:
    std::vector<StepRecord> gathered;
    bool gathering_now = false;
    StepsKept running = StepsKept::too_large; // what keep() will make of the running command

    std::vector<StepRecord> last;
    std::string last_line;
    StepsKept status = StepsKept::none_yet;
};

} // namespace rbshell

#endif
