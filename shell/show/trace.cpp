/*
 * Puts recorded tree steps into English and lays them out as trace lines. A record goes through
 * put_in_words, which picks the variant's or the textbook's wording by the tree the record names
 * and stores both depth and text in it; heading builds the entry that opens a key's steps.
 * trace_line then only prints what is stored, so a record has to be given its words first.
 * step_text works from the record alone, and its overload for a live Step makes such a record
 * before asking for the text.
 */
#include "show/trace.h"

#include <string>

#include "show/textbook_trace.h"

namespace rbshell {

namespace {

// An absent node gives "?" instead of a key, so a text can be put together without testing each
// node first.
std::string key_of(const NodeMark& node) { return node.present ? std::to_string(node.key) : "?"; }

std::string tagged(const NodeMark& node) { return node.present ? tag_of(node) : "?(B)"; }

// The uncle of an inner or outer child, which is black or absent.
std::string black_uncle(const StepRecord& step)
{
    return !step.uncle.present ? "the uncle is absent, so black"
                               : "the uncle " + key_of(step.uncle) + "(B) is black";
}

// Number 2, last 4 and count 5 from node 30 give "passes 2 to 4 of 5 from 30"; when number and
// last are both 2 it is "pass 2 of 5 from 30".
std::string pass_range(const StepRecord& step)
{
    // A step of kind pass is one pass whatever `last` holds; only a settled step can stand for a
    // run of them.
    const bool one = step.kind == Step::Kind::pass || step.number == step.last;
    std::string text =
        one ? "pass " + std::to_string(step.number)
            : "passes " + std::to_string(step.number) + " to " + std::to_string(step.last);
    text += " of " + std::to_string(step.count) + " from " + key_of(step.node);
    return text;
}

int depth_of(Step::Kind kind)
{
    // The cases, rotations and the root's blackening happen inside a pass, so they stand one level
    // below it. A kind not listed here falls to level 1, so a new step within a pass has to be
    // added to the list.
    switch (kind) {
    case Step::Kind::red_uncle:
    case Step::Kind::inner_child:
    case Step::Kind::outer_child:
    case Step::Kind::rotated_left:
    case Step::Kind::rotated_right:
    case Step::Kind::root_black:
        return 2;
    default:
        return 1;
    }
}

} // namespace

std::string step_text(const StepRecord& step)
{
    const std::string node = key_of(step.node);
    const std::string parent = key_of(step.parent);
    const std::string key = std::to_string(step.key);
    // What goes on after a case: one of the variant's passes, or the
    // textbook's fix-up, as the quiz names them.
    const std::string work = step.which == TreeKind::textbook ? "the fix-up" : "the pass";
    switch (step.kind) {
    case Step::Kind::linked:
        // The parent's absence alone marks the root, and with it the colour named: a root is
        // linked in black, any other node red.
        return !step.parent.present
                   ? "linked " + node + " as the root, coloured black"
                   : "linked " + node + " as the " + (step.node_right ? "right" : "left") +
                         " child of " + parent + ", coloured red";
    case Step::Kind::pass:
        return pass_range(step);
    case Step::Kind::settled:
        // The verb has to agree with the wording pass_range chose: one pass "changes", a run of
        // them "change". The kind is settled here, so comparing number and last is enough.
        return pass_range(step) +
               (step.number == step.last ? ": changes nothing" : ": change nothing");
    case Step::Kind::red_uncle:
        // Told once the colours have changed: the parent and uncle were red.
        return "the parent " + parent + "(R) and the uncle " + key_of(step.uncle) +
               "(R) are red: both made black, the grandparent " + key_of(step.grandparent) +
               " made red; " + work + " goes on from the grandparent";
    case Step::Kind::inner_child:
        // Unlike the outer case, this one names no change of colour: the rotation only swaps node
        // and parent, so the old parent is now the lower of the two reds and the work goes on from
        // there.
        return tagged(step.node) + " is an inner child of " + parent + "(R); " + black_uncle(step) +
               ": rotate at the parent, and " + work + " goes on from the old parent " + parent +
               ", now below " + node;
    case Step::Kind::outer_child:
        // Told once the colours have changed: the parent was red.
        return tagged(step.node) + " is an outer child of " + parent + "(R); " + black_uncle(step) +
               ": the parent " + parent + " made black, the grandparent " +
               key_of(step.grandparent) + " made red, rotate at the grandparent";
    case Step::Kind::rotated_left:
        // The step is read after the rotation, so `parent` is the child that rose and `node` the
        // one that went down beneath it.
        return "rotate left at " + node + ", which goes down under its right child " + parent;
    case Step::Kind::rotated_right:
        return "rotate right at " + node + ", which goes down under its left child " + parent;
    case Step::Kind::root_black:
        return "the root " + node + " made black";
    case Step::Kind::absent:
        return "no node holds " + key + "; the search path's passes still run";
    case Step::Kind::removed_leaf:
        // The removed node is named by the step's key, since `node` in the removals below means
        // the one that takes its place.
        return !step.parent.present ? key + " was the only node: the tree is empty"
                                    : "the leaf " + key + " is cut off its parent " + parent;
    case Step::Kind::removed_left:
        return key + " has only a left child, " + node + ", which takes its place";
    case Step::Kind::removed_successor:
        // The successor has taken over the removed node's left child, if any.
        return key + (step.node_left ? " has two children" : " has only a right child") +
               ": its successor " + node + ", the leftmost node on its right, takes its place";
    default:
        return ""; // the textbook tree's removal, told by textbook_step_text
    }
}

std::string step_text(const Step& step)
{
    return step_text(record_step(step, TreeKind::variant, nullptr, {false, step.key, 0}, false));
}

void put_in_words(StepRecord& step)
{
    // Both choices must follow the same tree: step_text has no words for the textbook's own
    // removal steps and would leave their text empty.
    const bool variant = step.which == TreeKind::variant;
    step.depth = variant ? depth_of(step.kind) : textbook_step_depth(step.kind);
    step.text = variant ? step_text(step) : textbook_step_text(step);
}

StepRecord heading(const TracedKey& traced, TreeKind tree, bool named)
{
    StepRecord heading = heading_record(traced, tree);
    heading.text = (named ? std::string(tree_name(tree)) + ": " : std::string()) +
                   (traced.inserting ? "insert " : "remove ") + std::to_string(traced.key);
    return heading;
}

std::string trace_line(const StepRecord& step)
{
    // Depth must not be negative, as the cast would turn it into a huge count. Depth 2 indents the
    // step by four spaces, and each rule it broke by six, so the breaks read as belonging to the
    // step above.
    const std::size_t indent = 2 * static_cast<std::size_t>(step.depth);
    std::string line = std::string(indent, ' ') + step.text + "\n";
    for (const BrokenRule& rule : step.broken) {
        line +=
            std::string(indent + 2, ' ') + "a red-black rule breaks here: " + rule.witness + "\n";
    }
    return line;
}

} // namespace rbshell
