#include "show/trace.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "show/textbook_trace.h"

namespace rbshell {

namespace {

std::string key_of(const Node* node)
{
    return node == nullptr ? "?" : std::to_string(node->get_key());
}

// A key with its colour as it stands: "4(R)".
std::string tagged(const Node* node)
{
    return key_of(node) + (node != nullptr && node->get_color() == RED ? "(R)" : "(B)");
}

// The uncle of an inner or outer child, which is black or absent.
std::string black_uncle(const Step& step)
{
    return step.uncle == nullptr ? "the uncle is absent, so black"
                                 : "the uncle " + key_of(step.uncle) + "(B) is black";
}

std::string side_of(const Node* node, const Node* parent)
{
    return parent != nullptr && parent->get_lchild() == node ? "left" : "right";
}

std::string pass_range(const Step& step)
{
    const bool one = step.kind == Step::Kind::pass || step.number == step.last;
    std::string text =
        one ? "pass " + std::to_string(step.number)
            : "passes " + std::to_string(step.number) + " to " + std::to_string(step.last);
    text += " of " + std::to_string(step.count) + " from " + key_of(step.node);
    return text;
}

int depth_of(Step::Kind kind)
{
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

NodeRef reference(const Node* node, const std::unordered_map<const Node*, std::int32_t>& places)
{
    NodeRef ref;
    if (node != nullptr) {
        ref.present = true;
        ref.key = node->get_key();
        const auto place = places.find(node);
        ref.position = place == places.end() ? -1 : place->second;
    }
    return ref;
}

} // namespace

std::string step_text(const Step& step)
{
    const std::string node = key_of(step.node);
    const std::string parent = key_of(step.parent);
    switch (step.kind) {
    case Step::Kind::linked:
        return step.parent == nullptr
                   ? "linked " + node + " as the root, coloured black"
                   : "linked " + node + " as the " + side_of(step.node, step.parent) +
                         " child of " + parent + ", coloured red";
    case Step::Kind::pass:
        return pass_range(step);
    case Step::Kind::settled:
        return pass_range(step) +
               (step.number == step.last ? ": changes nothing" : ": change nothing");
    case Step::Kind::red_uncle:
        // Told once the colours have changed: the parent and uncle were red.
        return "the parent " + parent + "(R) and the uncle " + key_of(step.uncle) +
               "(R) are red: both made black, the grandparent " + key_of(step.grandparent) +
               " made red; the pass goes on from the grandparent";
    case Step::Kind::inner_child:
        return tagged(step.node) + " is an inner child of " + parent + "(R); " + black_uncle(step) +
               ": rotate at the parent, and the pass goes on from the old parent " + parent +
               ", now below " + node;
    case Step::Kind::outer_child:
        // Told once the colours have changed: the parent was red.
        return tagged(step.node) + " is an outer child of " + parent + "(R); " + black_uncle(step) +
               ": the parent " + parent + " made black, the grandparent " +
               key_of(step.grandparent) + " made red, rotate at the grandparent";
    case Step::Kind::rotated_left:
        return "rotate left at " + node + ", which goes down under its right child " + parent;
    case Step::Kind::rotated_right:
        return "rotate right at " + node + ", which goes down under its left child " + parent;
    case Step::Kind::root_black:
        return "the root " + node + " made black";
    case Step::Kind::absent:
        return "no node holds " + std::to_string(step.key) + "; the search path's passes still run";
    case Step::Kind::removed_leaf:
        return step.parent == nullptr
                   ? std::to_string(step.key) + " was the only node: the tree is empty"
                   : "the leaf " + std::to_string(step.key) + " is cut off its parent " + parent;
    case Step::Kind::removed_left:
        return std::to_string(step.key) + " has only a left child, " + node +
               ", which takes its place";
    case Step::Kind::removed_successor:
        // The successor has taken over the removed node's left child, if any.
        return std::to_string(step.key) +
               (step.node->get_lchild() != nullptr ? " has two children"
                                                   : " has only a right child") +
               ": its successor " + node + ", the leftmost node on its right, takes its place";
    case Step::Kind::replaced_by_right:
    case Step::Kind::replaced_by_left:
    case Step::Kind::replaced_by_successor:
    case Step::Kind::extra_black:
    case Step::Kind::sibling_red:
    case Step::Kind::sibling_children_black:
    case Step::Kind::near_child_red:
    case Step::Kind::far_child_red:
    case Step::Kind::extra_black_absorbed:
    case Step::Kind::extra_black_at_root:
        break; // the textbook tree's removal, told by textbook_step_text
    }
    return "";
}

TraceStep heading(const TracedKey& traced, TreeKind tree, bool named)
{
    TraceStep heading;
    heading.which = tree;
    heading.inserting = traced.inserting;
    heading.key = traced.key;
    heading.key_index = traced.index;
    heading.text = (named ? std::string(tree_name(tree)) + ": " : std::string()) +
                   (traced.inserting ? "insert " : "remove ") + std::to_string(traced.key);
    return heading;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the step, then its tree.
TraceStep traced_step(const Step& step, TreeKind tree, const Node* root, const TracedKey& traced,
                      bool with_tree)
{
    TraceStep record;
    record.which = tree;
    record.kind = step.kind;
    record.inserting = traced.inserting;
    record.key = traced.key;
    record.key_index = traced.index;
    record.number = step.number;
    record.last = step.last;
    record.count = step.count;
    const bool variant = tree == TreeKind::variant;
    record.depth = variant ? depth_of(step.kind) : textbook_step_depth(step.kind);
    record.text = variant ? step_text(step) : textbook_step_text(step);
    std::unordered_map<const Node*, std::int32_t> places;
    if (with_tree) {
        record.has_tree = true;
        record.tree = shape_of(root);
        const std::vector<const Node*> nodes = nodes_in_order(root);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            places.emplace(nodes[i], static_cast<std::int32_t>(i));
        }
    }
    record.node = reference(step.node, places);
    record.parent = reference(step.parent, places);
    record.uncle = reference(step.uncle, places);
    record.grandparent = reference(step.grandparent, places);
    record.sibling = reference(step.sibling, places);
    return record;
}

std::string trace_line(const TraceStep& step)
{
    const std::size_t indent = 2 * static_cast<std::size_t>(step.depth);
    std::string line = std::string(indent, ' ') + step.text + "\n";
    for (const std::string& witness : step.broken) {
        line += std::string(indent + 2, ' ') + "a red-black rule breaks here: " + witness + "\n";
    }
    return line;
}

} // namespace rbshell
