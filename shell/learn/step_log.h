// The steps of one insertion or removal, kept for a quiz that asks about
// them once the operation has run (predict.h): each step's record, with its
// words, and where the tree's repair stood right after it. Either tree
// class can be logged: the log reads nodes only while the tree tells it a
// step, and keeps keys and colours, never pointers.
//
//     StepLog log;
//     log.begin(tree.get_root(), false, 5);       // before the operation
//     tree.set_observer([&](const Step& step) {
//         StepRecord record = record_step(step, TreeKind::variant, tree.get_root(), key, false);
//         put_in_words(record);
//         log.add(step, std::move(record));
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
#include "core/step_record.h"

namespace rbshell {

// The node a removal will take out, as the log saw it before the removal.
struct Doomed {
    NodeMark node;
    NodeMark parent, left, right;
};

class StepLog {
public:
    // Starts the log of one operation: inserting, or removing `key`, from
    // the tree under `root`, as it is before the operation runs. For a
    // removal it notes the node that goes: the first holding `key` met on
    // the way down from the root, as both trees search. With `with_tree`
    // it keeps the tree as it is (and the node that goes gets its
    // position there).
    void begin(const Node* root, bool inserting, std::int32_t key, bool with_tree = false);
    // One step, told while the tree stands as the step left it, and its
    // record (where the repair stands gets its positions in the record's
    // tree, if it has one). Past MAX_STEPS steps the log keeps no more and
    // says it was cut short.
    void add(const Step& step, StepRecord record);

    bool inserting() const { return is_insertion; }
    std::int32_t key() const { return sought; }
    const Doomed& doomed() const { return goes; }
    const std::vector<StepRecord>& steps() const { return seen_steps; }
    // The tree before the operation, if begin kept it.
    const TreeShape* before() const { return has_before ? &tree_before : nullptr; }
    bool cut_short() const { return cut; }

    // The most steps one log keeps: as many as the trace of a command.
    static constexpr std::size_t MAX_STEPS = MAX_TRACED_STEPS;

private:
    void follow(const Step& step);
    Standing standing() const;

    bool is_insertion = true;
    std::int32_t sought = 0;
    Doomed goes;
    bool has_before = false;
    TreeShape tree_before;
    std::vector<StepRecord> seen_steps;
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
