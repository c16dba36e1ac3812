// The steps of one insertion or removal, kept for a quiz that asks about
// them once the operation has run (predict.h): each step as the tree told
// it, its trace line, and where the tree's repair stood right after it.
// Either tree class can be logged: the log reads nodes only while the tree
// tells it a step, and keeps keys and colours, never pointers.
//
//     StepLog log;
//     log.begin(tree.get_root(), false, 5);       // before the operation
//     tree.set_observer([&](const Step& step) {       // step_text, or
//         log.add(step, tree.get_root(), step_text(step)); // textbook_step_text
//     });
//     tree.del(tree.get_root(), 5, out);

#ifndef RED_BLACK_SHELL_STEP_LOG_H
#define RED_BLACK_SHELL_STEP_LOG_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Node.h"
#include "Step.h"
#include "core/shell_limits.h"
#include "show/step_record.h"

namespace rbshell {

// Where the tree's repair stands: the node an insertion's fix-up (or one
// of the variant's passes) goes on from, with its parent; or, in the
// textbook tree's removal, where the extra black sits, which may be an
// absent child of `parent` on the side `right` tells.
struct Standing {
    NamedNode at;
    NamedNode parent;
    bool right = false; // `at` is (or would be) `parent`'s right child
};

// A step as the tree told it (step_record.h: the nodes it names with their
// colours just after it), and what a question about it needs besides.
struct SeenStep : StepRecord {
    NamedNode near_child, far_child; // the sibling's, towards and away from the extra black
    NamedNode parent_of_node;        // `node`'s parent
    NamedNode root;
    std::string text; // the step's trace line
    Standing after;   // where the repair stands after it
};

// The node a removal will take out, as the log saw it before the removal.
struct Doomed {
    NamedNode node;
    NamedNode parent, left, right;
};

class StepLog {
public:
    // Starts the log of one operation: inserting, or removing `key`, from
    // the tree under `root`, as it is before the operation runs. For a
    // removal it notes the node that goes: the first holding `key` met on
    // the way down from the root, as both trees search.
    void begin(const Node* root, bool inserting, std::int32_t key);
    // One step, told while the tree stands as the step left it; `root` is
    // the tree's root now. Past MAX_STEPS steps the log keeps no more and
    // says it was cut short.
    void add(const Step& step, const Node* root, std::string text);

    bool inserting() const { return is_insertion; }
    std::int32_t key() const { return sought; }
    const Doomed& doomed() const { return goes; }
    const std::vector<SeenStep>& steps() const { return seen_steps; }
    bool cut_short() const { return cut; }

    // The most steps one log keeps: as many as the trace of a command.
    static constexpr std::size_t MAX_STEPS = MAX_TRACED_STEPS;

private:
    void follow(const Step& step);
    Standing standing() const;

    bool is_insertion = true;
    std::int32_t sought = 0;
    Doomed goes;
    std::vector<SeenStep> seen_steps;
    bool cut = false;
    // Where the repair stands, followed from step to step while the tree
    // tells them: the fix-up's current node, or the extra black's place.
    const Node* from = nullptr;
    const Node* hole_parent = nullptr;
    bool hole_right = false;
    bool extra_black = false; // the textbook tree's removal fix-up has begun
};

} // namespace rbshell

#endif
