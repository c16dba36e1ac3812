/*
 * Turns the steps a red-black tree reports while it inserts or removes a key into records and
 * indented lines of text. traced_step builds a record from one step: its numbers, the sentence
 * step_text makes of it and, on request, the shape of the tree at that moment. heading makes the
 * record that names the operation and its key, and trace_line prints either kind. Records refer to
 * the step's nodes by key and in-order position, so the node pointers are followed only while a
 * record is being built.
 */
#include "trace.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace rbshell {

namespace {

std::string key_of(const Node* node)
{
    return node == nullptr ? "?" : std::to_string(node->get_key());
}

// Compares addresses, not keys, so equal keys cannot confuse the sides. The node must already be
// linked: whatever is not the left child, even under a null parent, comes out as "right".
std::string side_of(const Node* node, const Node* parent)
{
    return parent != nullptr && parent->get_lchild() == node ? "left" : "right";
}

std::string pass_range(const Step& step)
{
    // Only a step of another kind than pass can cover a range: number 2, last 3, count 4 from key
    // 7 gives "passes 2 to 3 of 4 from 7".
    const bool one = step.kind == Step::Kind::pass || step.number == step.last;
    std::string text =
        one ? "pass " + std::to_string(step.number)
            : "passes " + std::to_string(step.number) + " to " + std::to_string(step.last);
    text += " of " + std::to_string(step.count) + " from " + key_of(step.node);
    return text;
}

// The repairs made within a pass sit one level deeper than the passes and the linking or removal.
// A new kind falls to 1 unless it is listed here.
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
        // -1 means that the node has no place in the recorded tree, or that no tree was recorded;
        // the key is still valid.
        ref.position = place == places.end() ? -1 : place->second;
    }
    return ref;
}

} // namespace

std::string step_text(const Step& step)
{
    const std::string node = key_of(step.node);
    switch (step.kind) {
    case Step::Kind::linked:
        return step.parent == nullptr
                   ? "linked " + node + " as the root"
                   : "linked " + node + " as the " + side_of(step.node, step.parent) +
                         " child of " + key_of(step.parent);
    case Step::Kind::pass:
        return pass_range(step);
    case Step::Kind::settled:
        // The verb agrees with pass_range: one pass "changes", several "change".
        return pass_range(step) +
               (step.number == step.last ? ": changes nothing" : ": change nothing");
    case Step::Kind::red_uncle:
        return "parent " + key_of(step.parent) + " and uncle " + key_of(step.uncle) +
               " are red: both made black, grandparent " + key_of(step.grandparent) +
               " made red; on from " + key_of(step.grandparent);
    case Step::Kind::inner_child:
        // A null uncle counts as black here, so it needs its own wording: "4 is an inner child of
        // 3, whose sibling is absent: rotate at 3, on from it".
        return node + " is an inner child of " + key_of(step.parent) + ", whose sibling " +
               (step.uncle == nullptr ? "is absent" : key_of(step.uncle) + " is black") +
               ": rotate at " + key_of(step.parent) + ", on from it";
    case Step::Kind::outer_child:
        return node + " is an outer child of " + key_of(step.parent) + ", whose sibling " +
               (step.uncle == nullptr ? "is absent" : key_of(step.uncle) + " is black") + ": " +
               key_of(step.parent) + " made black, " + key_of(step.grandparent) +
               " made red, rotate at " + key_of(step.grandparent);
    case Step::Kind::rotated_left:
        return "rotate left at " + node + ", which goes down under " + key_of(step.parent);
    case Step::Kind::rotated_right:
        return "rotate right at " + node + ", which goes down under " + key_of(step.parent);
    case Step::Kind::root_black:
        return "root " + node + " made black";
    case Step::Kind::absent:
        return "no node holds " + std::to_string(step.key) + "; the search path's passes still run";
    case Step::Kind::removed_leaf:
        // The removed key comes from step.key, as in the cases below, where step.node is the node
        // that takes its place.
        return step.parent == nullptr
                   ? std::to_string(step.key) + " was the only node: the tree is empty"
                   : std::to_string(step.key) + " is a leaf: cut off " + key_of(step.parent);
    case Step::Kind::removed_left:
        return std::to_string(step.key) + " has only a left child: " + node + " takes its place";
    case Step::Kind::removed_successor:
        return std::to_string(step.key) + " has a right child: its successor " + node +
               " takes its place";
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
        break; // the textbook tree's removal; the shell drives RB, which never reports these
    }
    return "";
}

TraceStep heading(const TracedKey& traced)
{
    TraceStep heading;
    heading.inserting = traced.inserting;
    heading.key = traced.key;
    heading.key_index = traced.index;
    heading.text =
        std::string(traced.inserting ? "insert " : "remove ") + std::to_string(traced.key);
    return heading;
}

// Call this while the step is being reported, since the shape and the positions are read from the
// tree as it stands now.
TraceStep traced_step(const Step& step, const RB& tree, const TracedKey& traced, bool with_tree)
{
    TraceStep record;
    record.kind = step.kind;
    record.inserting = traced.inserting;
    record.key = traced.key;
    record.key_index = traced.index;
    record.number = step.number;
    record.last = step.last;
    record.count = step.count;
    record.depth = depth_of(step.kind);
    record.text = step_text(step);
    std::unordered_map<const Node*, std::int32_t> places;
    if (with_tree) {
        record.has_tree = true;
        record.tree = shape_of(tree);
        const std::vector<const Node*> nodes = nodes_in_order(tree.get_root());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // Positions count from 0 in key order, so keys 3, 4, 5 get 0, 1, 2, and nodes with
            // equal keys stay distinct.
            places.emplace(nodes[i], static_cast<std::int32_t>(i));
        }
    }
    record.node = reference(step.node, places);
    record.parent = reference(step.parent, places);
    record.uncle = reference(step.uncle, places);
    record.grandparent = reference(step.grandparent, places);
    return record;
}

std::string trace_line(const TraceStep& step)
{
    // Two spaces per level, so depth 2 indents by four. The depth must not be negative, as the
    // cast would turn it into a huge count.
    return std::string(2 * static_cast<std::size_t>(step.depth), ' ') + step.text + "\n";
}

} // namespace rbshell
