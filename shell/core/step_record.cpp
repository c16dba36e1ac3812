/*
 * Turns a step, told in pointers to live nodes, into a record of plain values that can be kept
 * after the tree changes. record_step() does this through mark_of() for each node the step or a
 * broken rule names, looking positions up in one shared map. It has to run before the tree moves
 * on, because colours and links are read from the nodes themselves. The remaining functions make
 * headings, sort kinds of step and write nodes as text.
 */
#include "core/step_record.h"

#include <unordered_map>

namespace rbshell {

namespace {

// Where each node of a recorded tree stands in it: its place in key order.
using Places = std::unordered_map<const Node*, std::int32_t>;

NodeMark mark_of(const Node* node, const Places& places)
{
    NodeMark mark;
    if (node != nullptr) {
        mark.present = true;
        mark.key = node->get_key();
        mark.red = node->get_color() == RED;
        const auto place = places.find(node);
        // A node missing from the map is no error: it gets -1, as does every node when the tree is
        // not recorded and the map is empty.
        mark.position = place == places.end() ? -1 : place->second;
    }
    return mark;
}

bool is_right_child(const Node* node)
{
    const Node* parent = node->get_parent();
    // The null test covers the root, which counts as no right child.
    return parent != nullptr && parent->get_rchild() == node;
}

BrokenRule broken_rule(const RuleBreak& found, const Places& places)
{
    BrokenRule rule;
    rule.rule = found.rule;
    rule.node = mark_of(found.node, places);
    // Only a red pair has a second node to name; for the other rules `above` stays absent.
    if (found.rule == Rule::no_red_pair && found.node != nullptr) {
        rule.above = mark_of(found.node->get_parent(), places);
    }
    rule.left = found.left;
    rule.right = found.right;
    rule.witness = found.witness;
    return rule;
}

} // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the step, then its tree.
StepRecord record_step(const Step& step, TreeKind which, const Node* root, const TracedKey& traced,
                       bool with_tree, const std::vector<RuleBreak>& breaks)
{
    StepRecord record;
    record.which = which;
    record.kind = step.kind;
    record.inserting = traced.inserting;
    record.key = traced.key;
    record.key_index = traced.index;
    Places places;
    if (with_tree) {
        record.has_tree = true;
        record.tree = shape_of(root);
        // This is the same walk shape_of() numbers its nodes by, so the positions in the marks
        // index record.tree.nodes.
        const std::vector<const Node*> nodes = nodes_in_order(root);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            places.emplace(nodes[i], static_cast<std::int32_t>(i));
        }
    }
    record.node = mark_of(step.node, places);
    record.parent = mark_of(step.parent, places);
    record.uncle = mark_of(step.uncle, places);
    record.grandparent = mark_of(step.grandparent, places);
    record.sibling = mark_of(step.sibling, places);
    if (step.sibling != nullptr) {
        const Node* left = step.sibling->get_lchild();
        const Node* right = step.sibling->get_rchild();
        // `is_right` gives the side of the extra black, and the sibling's near child is on that
        // same side: its right child when `is_right` is true, its left child otherwise.
        record.near_child = mark_of(step.is_right ? right : left, places);
        record.far_child = mark_of(step.is_right ? left : right, places);
    }
    if (step.node != nullptr) {
        record.node_parent = mark_of(step.node->get_parent(), places);
        // This is read from the links as they are now, while `is_right` below is copied from the
        // step, so the two need not agree.
        record.node_right = is_right_child(step.node);
        record.node_left = step.node->get_lchild() != nullptr;
    }
    // An empty tree has a null root, which leaves this mark absent.
    record.root = mark_of(root, places);
    record.is_right = step.is_right;
    record.number = step.number;
    record.last = step.last;
    record.count = step.count;
    for (const RuleBreak& found : breaks) {
        record.broken.push_back(broken_rule(found, places));
    }
    return record;
}

StepRecord heading_record(const TracedKey& traced, TreeKind which)
{
    StepRecord heading;
    heading.which = which;
    heading.inserting = traced.inserting;
    heading.key = traced.key;
    heading.key_index = traced.index;
    return heading;
}

bool takes_out(Step::Kind kind)
{
    // A kind not listed here falls to the default and counts as not taking a node out, so a new
    // removal step must be added to the list; opens() relies on it too.
    switch (kind) {
    case Step::Kind::removed_leaf:
    case Step::Kind::removed_left:
    case Step::Kind::removed_successor:
    case Step::Kind::replaced_by_right:
    case Step::Kind::replaced_by_left:
    case Step::Kind::replaced_by_successor:
        return true;
    default:
        return false;
    }
}

bool opens(Step::Kind kind)
{
    return kind == Step::Kind::linked || kind == Step::Kind::absent || takes_out(kind);
}

std::string tag_of(std::int32_t key, bool red)
{
    return std::to_string(key) + (red ? "(R)" : "(B)");
}

std::string tag_of(const NodeMark& node) { return tag_of(node.key, node.red); }

std::string extra_black_place(const NodeMark& at, const NodeMark& parent, bool right)
{
    // `parent` and `right` matter only when `at` is absent; `parent` must then be a present mark,
    // since its key and colour are written without a test.
    if (at.present) {
        return tag_of(at);
    }
    return std::string("the empty place ") + (right ? "right" : "left") + " of " + tag_of(parent);
}

} // namespace rbshell
