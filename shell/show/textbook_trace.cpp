#include "show/textbook_trace.h"

#include "show/trace.h"

namespace rbshell {

namespace {

std::string key_of(const NodeMark& node) { return node.present ? std::to_string(node.key) : "?"; }

// A node with a colour tag, "7(R)": the colour the round found, which a
// case may since have changed.
std::string tagged(const NodeMark& node, bool red)
{
    return node.present ? tag_of(node.key, red) : std::string(red ? "?(R)" : "?(B)");
}

std::string tagged(const NodeMark& node) { return tagged(node, node.present && node.red); }

std::string removal_text(const StepRecord& step)
{
    const std::string key = std::to_string(step.key);
    if (step.kind == Step::Kind::replaced_by_left) {
        return key + " has no right child: its left child " + key_of(step.node) +
               " takes its place";
    }
    if (step.kind == Step::Kind::replaced_by_successor) {
        return key + " has two children: its successor " + key_of(step.node) +
               " takes its place and colour, now " + tagged(step.node);
    }
    if (step.node.present) {
        return key + " has no left child: its right child " + key_of(step.node) +
               " takes its place";
    }
    return !step.parent.present
               ? key + " was the only node: the tree is empty"
               : "the leaf " + key + " is cut off its parent " + key_of(step.parent);
}

// Case 2 with no sibling happens only once an observer's throw has left the
// black counts uneven; it is told all the same.
std::string sibling_children_black_text(const StepRecord& step)
{
    const std::string up = "the extra black moves up to " + tagged(step.parent);
    if (!step.sibling.present) {
        return "case 2: the sibling is absent: " + up;
    }
    return "case 2: neither child of the sibling " + tagged(step.sibling, false) +
           " is red: " + key_of(step.sibling) + " made red, " + up;
}

// The near child was red and the sibling black when the round found them.
std::string near_child_red_text(const StepRecord& step)
{
    const NodeMark& far = step.far_child;
    return "case 3: the sibling " + tagged(step.sibling, false) + " has a red near child " +
           tagged(step.near_child, true) + ", its far child " +
           (!far.present ? std::string("is absent") : tagged(far) + " is black") + ": " +
           key_of(step.near_child) + " made black, " + key_of(step.sibling) +
           " made red, rotate at " + key_of(step.sibling);
}

// The sibling has taken the parent's colour, so its colour now is the one
// the round found on the parent.
std::string far_child_red_text(const StepRecord& step)
{
    return "case 4: the sibling " + tagged(step.sibling, false) + " has a red far child " +
           tagged(step.far_child, true) + ": " + key_of(step.sibling) +
           " takes the colour of the parent " + tagged(step.parent, step.sibling.red) + ", " +
           key_of(step.parent) + " and " + key_of(step.far_child) + " made black, rotate at " +
           key_of(step.parent) + "; the extra black is worked off";
}

std::string fix_removal_text(const StepRecord& step)
{
    switch (step.kind) {
    case Step::Kind::extra_black:
        return "paths lost a black: an extra black sits on " +
               extra_black_place(step.node, step.parent, step.is_right);
    case Step::Kind::sibling_red:
        return "case 1: the sibling " + tagged(step.sibling, true) +
               " is red: " + key_of(step.sibling) + " made black, the parent " +
               key_of(step.parent) + " made red, rotate at " + key_of(step.parent);
    case Step::Kind::sibling_children_black:
        return sibling_children_black_text(step);
    case Step::Kind::near_child_red:
        return near_child_red_text(step);
    case Step::Kind::far_child_red:
        return far_child_red_text(step);
    case Step::Kind::extra_black_absorbed:
        return tagged(step.node, true) +
               " takes the extra black: made black, it makes up the lost black";
    default: // extra_black_at_root
        return "the extra black reaches the root " + tagged(step.node) +
               " and is dropped: every path lost a black alike";
    }
}

} // namespace

// Insertion's steps are the variant's own, and read as the variant's trace
// reads them; only a new root and an absent key mean something else here.
std::string textbook_step_text(const StepRecord& step)
{
    switch (step.kind) {
    case Step::Kind::linked:
        // A new root is linked red, like any new node, and made black next.
        return !step.parent.present ? "linked " + key_of(step.node) + " as the root, coloured red"
                                    : step_text(step);
    case Step::Kind::absent:
        return "no node holds " + std::to_string(step.key) + ": nothing changes";
    case Step::Kind::replaced_by_right:
    case Step::Kind::replaced_by_left:
    case Step::Kind::replaced_by_successor:
        return removal_text(step);
    case Step::Kind::extra_black:
    case Step::Kind::sibling_red:
    case Step::Kind::sibling_children_black:
    case Step::Kind::near_child_red:
    case Step::Kind::far_child_red:
    case Step::Kind::extra_black_absorbed:
    case Step::Kind::extra_black_at_root:
        return fix_removal_text(step);
    default:
        return step_text(step);
    }
}

std::string textbook_step_text(const Step& step)
{
    return textbook_step_text(
        record_step(step, TreeKind::textbook, nullptr, {false, step.key, 0}, false));
}

int textbook_step_depth(Step::Kind kind)
{
    switch (kind) {
    case Step::Kind::linked:
    case Step::Kind::absent:
    case Step::Kind::replaced_by_right:
    case Step::Kind::replaced_by_left:
    case Step::Kind::replaced_by_successor:
    case Step::Kind::extra_black:
        return 1;
    default:
        return 2;
    }
}

std::string textbook_trace_line(const Step& step)
{
    return std::string(2 * static_cast<std::size_t>(textbook_step_depth(step.kind)), ' ') +
           textbook_step_text(step) + "\n";
}

} // namespace rbshell
