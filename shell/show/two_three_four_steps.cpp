#include "show/two_three_four_steps.h"

#include <algorithm>

#include "show/two_three_four_layout.h"

namespace rbshell {

namespace {

const FourNode* node_holding(const Grouping& grouping, std::int32_t position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= grouping.node_of.size()) {
        return nullptr;
    }
    const std::int32_t node = grouping.node_of[static_cast<std::size_t>(position)];
    return node < 0 ? nullptr : &grouping.nodes[static_cast<std::size_t>(node)];
}

Keys keys_holding(const TreeShape& tree, const Grouping& grouping, std::int32_t position)
{
    const FourNode* node = node_holding(grouping, position);
    return node == nullptr ? Keys{} : keys_of(tree, *node);
}

bool holds(const FourNode* node, std::int32_t position)
{
    return node != nullptr &&
           std::find(node->members.begin(), node->members.end(), position) != node->members.end();
}

// Whether two groupings write the same plain form: the same labels, level
// by level.
bool same_form(const TreeShape& a, const Grouping& p, const TreeShape& b, const Grouping& q)
{
    if (p.nodes.size() != q.nodes.size() || p.starts != q.starts) {
        return false;
    }
    for (std::size_t i = 0; i < p.nodes.size(); ++i) {
        if (box_label(a, p.nodes[i]) != box_label(b, q.nodes[i])) {
            return false;
        }
    }
    return true;
}

// The first node holding `key` on the way down from the root, as removal's
// search meets it; -1 for none.
std::int32_t first_holding(const TreeShape& tree, std::int32_t key)
{
    std::int32_t at = tree.root;
    while (at >= 0 && tree.nodes[static_cast<std::size_t>(at)].key != key) {
        const ShapeNode& node = tree.nodes[static_cast<std::size_t>(at)];
        at = key < node.key ? node.left : node.right;
    }
    return at;
}

bool present(const NodeMark& node) { return node.present && node.position >= 0; }

bool is_rotation(Step::Kind kind)
{
    return kind == Step::Kind::rotated_left || kind == Step::Kind::rotated_right;
}

} // namespace

void FourFollower::begin(const TreeShape& tree)
{
    lost = false;
    settled = tree;
    extra = {};
    settled_grouping = group_234(settled, extra);
    halfway = false;
}

FourStep FourFollower::follow(const StepRecord& step)
{
    FourStep read_step;
    if (step.depth == 0 && !step.has_tree) {
        return read_step; // a key's heading
    }
    if (lost || !step.has_tree) {
        lost = true;
        return read_step;
    }
    if (!halfway && opens_half(step)) {
        halfway = true;
        opened = step;
        read_step.meaning.half = true;
        return read_step;
    }
    halfway = halfway && completes(step);
    move_extra_black(step);
    Grouping after = group_234(step.tree, extra);
    read_step.meaning = read(halfway ? opened : step, step.tree, after);
    if (halfway && is_rotation(step.kind) && opened.kind != Step::Kind::far_child_red) {
        read_step.meaning = rotation(step, after);
    }
    halfway = false;
    if (read_step.meaning.move == FourMove::none) {
        return read_step;
    }
    if (read_step.meaning.move == FourMove::regrouped &&
        same_form(settled, settled_grouping, step.tree, after)) {
        read_step.meaning.move = FourMove::unchanged;
    }
    read_step.shown = true;
    read_step.extra = extra;
    settled = step.tree;
    settled_grouping = std::move(after);
    return read_step;
}

// A case whose rotation follows, and a removal whose black node leaves an
// extra black (the textbook tree's, when the tree is not left empty),
// begin a move the next step ends.
bool FourFollower::opens_half(const StepRecord& step) const
{
    switch (step.kind) {
    case Step::Kind::outer_child:
    case Step::Kind::sibling_red:
    case Step::Kind::near_child_red:
    case Step::Kind::far_child_red:
        return true;
    case Step::Kind::replaced_by_right:
    case Step::Kind::replaced_by_left:
    case Step::Kind::replaced_by_successor: {
        const std::int32_t removed = first_holding(settled, step.key);
        const std::int32_t left =
            removed + (step.kind == Step::Kind::replaced_by_successor && removed >= 0 ? 1 : 0);
        return removed >= 0 && static_cast<std::size_t>(left) < settled.nodes.size() &&
               !settled.nodes[static_cast<std::size_t>(left)].red && !step.tree.nodes.empty();
    }
    default:
        return false;
    }
}

// Whether `step` makes the move the step `opened` began: a case's
// rotation, or the extra black a removal leaves.
bool FourFollower::completes(const StepRecord& step) const
{
    return takes_out(opened.kind) ? step.kind == Step::Kind::extra_black : is_rotation(step.kind);
}

// Where the extra black sits once the step is made, as the textbook
// tree's removal names it: a case leaves it where it was, but for the red
// far child's, whose rotation works it off.
void FourFollower::move_extra_black(const StepRecord& step)
{
    switch (step.kind) {
    case Step::Kind::extra_black:
        extra = {present(step.node) ? step.node.position : -1,
                 present(step.node) ? -1 : step.parent.position, step.is_right};
        break;
    case Step::Kind::sibling_children_black:
        extra = {step.parent.position, -1, false};
        break;
    case Step::Kind::extra_black_absorbed:
    case Step::Kind::extra_black_at_root:
        extra = {};
        break;
    default:
        if (halfway && opened.kind == Step::Kind::far_child_red && is_rotation(step.kind)) {
            extra = {};
        }
        break;
    }
}

// The move `step` begins (or, not halfway, makes), now that the tree is
// `tree`, grouped as `after`.
Meaning FourFollower::read(const StepRecord& step, const TreeShape& tree,
                           const Grouping& after) const
{
    Meaning meaning;
    switch (step.kind) {
    case Step::Kind::linked: {
        meaning.key = step.node.key;
        meaning.moved = {step.node.position};
        if (!step.parent.present) {
            meaning.move = FourMove::first_key;
            meaning.to = {step.node.key};
            return meaning;
        }
        meaning.move = FourMove::joins;
        const FourNode* own = node_holding(after, step.node.position);
        meaning.hangs = own != nullptr && own->lone;
        if (meaning.hangs) {
            meaning.from = keys_holding(tree, after, step.parent.position);
            meaning.too_full = meaning.from.size() >= 3;
            meaning.to = meaning.from;
            return meaning;
        }
        meaning.to = keys_holding(tree, after, step.node.position);
        meaning.from = meaning.to;
        const auto joined = std::find(meaning.from.begin(), meaning.from.end(), step.node.key);
        if (joined != meaning.from.end()) {
            meaning.from.erase(joined);
        }
        return meaning;
    }
    case Step::Kind::red_uncle: {
        if (!present(step.grandparent) || !present(step.parent) || !present(step.uncle)) {
            meaning.move = FourMove::regrouped;
            return meaning;
        }
        meaning.move = FourMove::split;
        meaning.key = step.grandparent.key;
        meaning.moved = {step.grandparent.position};
        meaning.from = keys_holding(settled, settled_grouping, step.grandparent.position);
        meaning.to = keys_holding(tree, after, step.grandparent.position);
        const FourNode* up = node_holding(after, step.grandparent.position);
        meaning.new_root = step.grandparent.position == tree.root;
        meaning.hangs = up != nullptr && up->lone;
        const bool parent_left = step.parent.position < step.uncle.position;
        meaning.left =
            keys_holding(tree, after, parent_left ? step.parent.position : step.uncle.position);
        meaning.right =
            keys_holding(tree, after, parent_left ? step.uncle.position : step.parent.position);
        return meaning;
    }
    case Step::Kind::rotated_left:
    case Step::Kind::rotated_right:
        return rotation(step, after);
    case Step::Kind::removed_leaf:
    case Step::Kind::removed_left:
    case Step::Kind::removed_successor:
    case Step::Kind::replaced_by_right:
    case Step::Kind::replaced_by_left:
    case Step::Kind::replaced_by_successor:
        return take_out(step, after);
    case Step::Kind::far_child_red: {
        // Its rotation has been made: the sibling's key has gone up.
        const std::int32_t sibling = step.sibling.position;
        const std::int32_t parent = step.parent.position;
        meaning.move = FourMove::borrowed;
        meaning.key = step.sibling.key;
        meaning.other = step.parent.key;
        meaning.from = keys_holding(settled, settled_grouping, sibling);
        meaning.to = keys_holding(tree, after, parent);
        meaning.parent = keys_holding(tree, after, sibling);
        meaning.left = keys_holding(tree, after, step.far_child.position);
        meaning.moved = {sibling, parent};
        if (present(step.near_child) &&
            holds(node_holding(after, parent), step.near_child.position)) {
            meaning.moved.push_back(step.near_child.position);
        }
        return meaning;
    }
    case Step::Kind::sibling_children_black: {
        if (!present(step.sibling) || !present(step.parent)) {
            meaning.move = FourMove::regrouped;
            return meaning;
        }
        meaning.move = FourMove::merged;
        meaning.other = step.parent.key;
        meaning.from = keys_holding(settled, settled_grouping, step.sibling.position);
        meaning.to = keys_holding(tree, after, step.parent.position);
        const FourNode* merged = node_holding(after, step.parent.position);
        if (merged != nullptr && merged->parent >= 0) {
            const FourNode& above = after.nodes[static_cast<std::size_t>(merged->parent)];
            meaning.parent = keys_of(tree, above);
            meaning.empty = above.empty;
        }
        meaning.moved = {step.parent.position};
        return meaning;
    }
    case Step::Kind::extra_black_at_root:
        meaning.move = FourMove::root_dropped;
        return meaning;
    case Step::Kind::root_black:
    case Step::Kind::extra_black_absorbed:
        meaning.move = same_form(settled, settled_grouping, tree, after) ? FourMove::unchanged
                                                                         : FourMove::regrouped;
        return meaning;
    default:
        return meaning; // no change to the tree
    }
}

// A rotation at `step.node`, which goes down under `step.parent`: the
// node holding both turns, or, where the one that rose is a node of its
// own, the two change places.
Meaning FourFollower::rotation(const StepRecord& step, const Grouping& after) const
{
    Meaning meaning;
    if (!present(step.node) || !present(step.parent)) {
        meaning.move = FourMove::regrouped;
        return meaning;
    }
    const std::int32_t down = step.node.position;
    const std::int32_t up = step.parent.position;
    const FourNode* before = node_holding(settled_grouping, down);
    const FourNode* now = node_holding(after, up);
    meaning.key = step.parent.key;
    meaning.from = keys_holding(settled, settled_grouping, down);
    meaning.to = keys_holding(step.tree, after, up);
    if (!holds(now, down)) {
        meaning.move = FourMove::swapped;
        meaning.other = step.node.key;
        meaning.moved = {up, down};
        return meaning;
    }
    for (const std::int32_t member :
         before == nullptr ? std::vector<std::int32_t>{} : before->members) {
        if (!holds(now, member)) {
            meaning.move = FourMove::regrouped; // a key left the node: no 2-3-4 move does that
            return meaning;
        }
    }
    meaning.move = FourMove::turned;
    for (const std::int32_t member : now->members) {
        if (!holds(before, member)) {
            meaning.moved.push_back(member);
        }
    }
    return meaning;
}

// A key taken out: the node that left its place (the one holding the key,
// or its successor) leaves its 2-3-4 node; the rest of that node, if any,
// is found after the step by one of its other keys, whose places after the
// one taken out move down by one.
Meaning FourFollower::take_out(const StepRecord& step, const Grouping& after) const
{
    Meaning meaning;
    const std::int32_t removed = first_holding(settled, step.key);
    if (removed < 0) {
        meaning.move = FourMove::regrouped;
        return meaning;
    }
    meaning.move = FourMove::leaves;
    meaning.key = step.key;
    meaning.successor = step.kind == Step::Kind::replaced_by_successor ||
                        step.kind == Step::Kind::removed_successor;
    const std::int32_t left = removed + (meaning.successor ? 1 : 0);
    const FourNode* node = node_holding(settled_grouping, left);
    if (node == nullptr) {
        meaning.move = FourMove::regrouped;
        return meaning;
    }
    meaning.from = keys_of(settled, *node);
    if (meaning.successor) {
        meaning.other = settled.nodes[static_cast<std::size_t>(left)].key;
        meaning.moved = {removed};
    }
    if (meaning.successor && holds(node, removed)) {
        // The successor was in the removed key's own node, and stays in it.
        meaning.to = keys_holding(step.tree, after, removed);
        return meaning;
    }
    for (const std::int32_t member : node->members) {
        if (member != left && member != removed) {
            meaning.to = keys_holding(step.tree, after, member - (member > removed ? 1 : 0));
            return meaning;
        }
    }
    meaning.empty = extra.present();
    meaning.gone = !meaning.empty;
    return meaning;
}

} // namespace rbshell
