// What the tests of the quiz and the workbench share: trees built from
// drawn key lists, one operation run with its steps logged, and a step
// text of their own, so that the tests read which steps were shown
// without depending on the trace's wording.

#ifndef RED_BLACK_SHELL_TESTS_LEARN_SUPPORT_H
#define RED_BLACK_SHELL_TESTS_LEARN_SUPPORT_H

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Red-Black.h"
#include "Textbook.h"
#include "learn/step_log.h"
#include "tree_check.h"

namespace learn_test {

// A tree made by inserting `keys`, then removing `removed`, in order.
template <typename Tree>
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): inserted before removed, as built.
std::unique_ptr<Tree> built(const std::vector<int>& keys, const std::vector<int>& removed = {})
{
    auto tree = std::make_unique<Tree>();
    insert_keys(*tree, keys);
    for (const int key : removed) {
        removal_text(*tree, key);
    }
    return tree;
}

inline std::string kind_name(Step::Kind kind)
{
    static const std::array<const char*, 23> names{"linked",
                                                   "pass",
                                                   "settled",
                                                   "red_uncle",
                                                   "inner_child",
                                                   "outer_child",
                                                   "rotated_left",
                                                   "rotated_right",
                                                   "root_black",
                                                   "absent",
                                                   "removed_leaf",
                                                   "removed_left",
                                                   "removed_successor",
                                                   "replaced_by_right",
                                                   "replaced_by_left",
                                                   "replaced_by_successor",
                                                   "extra_black",
                                                   "sibling_red",
                                                   "sibling_children_black",
                                                   "near_child_red",
                                                   "far_child_red",
                                                   "extra_black_absorbed",
                                                   "extra_black_at_root"};
    return names.at(static_cast<std::size_t>(kind));
}

// A step's text for these tests: its kind, and the node it names.
inline std::string told(const Step& step)
{
    return kind_name(step.kind) +
           (step.node != nullptr ? " " + std::to_string(step.node->get_key()) : std::string());
}

// Inserts or removes `key` with every step logged.
template <typename Tree> rbshell::StepLog logged(Tree& tree, bool inserting, int key)
{
    rbshell::StepLog log;
    log.begin(tree.get_root(), inserting, key);
    tree.set_observer([&](const Step& step) {
        rbshell::StepRecord record = rbshell::record_step(
            step, rbshell::kind_of<Tree>(), tree.get_root(), {inserting, key, 0}, false);
        record.text = told(step);
        log.add(step, std::move(record));
    });
    if (inserting) {
        insert_key(tree, key);
    } else {
        removal_text(tree, key);
    }
    tree.set_observer({});
    return log;
}

} // namespace learn_test

#endif
