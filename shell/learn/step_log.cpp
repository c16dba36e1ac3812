#include "learn/step_log.h"

#include <utility>

#include "core/shape.h"

namespace rbshell {

namespace {

NodeMark seen(const Node* node)
{
    if (node == nullptr) {
        return {};
    }
    return {true, node->get_key(), node->get_color() == RED, -1};
}

bool is_right_child(const Node* node)
{
    const Node* parent = node->get_parent();
    return parent != nullptr && parent->get_rchild() == node;
}

// The first node holding `key` on the way down from `node`, or null.
const Node* first_holding(const Node* node, std::int32_t key)
{
    while (node != nullptr && node->get_key() != key) {
        node = key < node->get_key() ? node->get_lchild() : node->get_rchild();
    }
    return node;
}

// Where `node` stands in key order in its tree, or -1 for none; a walk of
// the whole tree, made only where the tree is kept whole with the step.
std::int32_t position_of(const Node* node)
{
    if (node == nullptr) {
        return -1;
    }
    const Node* root = node;
    while (root->get_parent() != nullptr) {
        root = root->get_parent();
    }
    const std::vector<const Node*> order = nodes_in_order(root);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == node) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

} // namespace

void StepLog::begin(const Node* root, bool inserting, std::int32_t key, bool with_tree)
{
    is_insertion = inserting;
    sought = key;
    goes = {};
    seen_steps.clear();
    cut = false;
    from = nullptr;
    hole_parent = nullptr;
    hole_right = false;
    extra_black = false;
    const Node* doomed = inserting ? nullptr : first_holding(root, key);
    if (doomed != nullptr) {
        goes = {seen(doomed), seen(doomed->get_parent()), seen(doomed->get_lchild()),
                seen(doomed->get_rchild())};
    }
    has_before = with_tree;
    tree_before = with_tree ? shape_of(root) : TreeShape{};
    if (with_tree && doomed != nullptr) {
        goes.node.position = position_of(doomed);
    }
}

void StepLog::add(const Step& step, StepRecord record)
{
    follow(step);
    if (seen_steps.size() >= MAX_STEPS) {
        cut = true;
        return;
    }
    record.after = standing();
    if (record.has_tree) {
        record.after.at.position = position_of(from);
        record.after.parent.position = position_of(
            record.after.extra_black ? hole_parent
                                     : (from != nullptr ? from->get_parent() : nullptr));
    }
    seen_steps.push_back(std::move(record));
}

// Where each step leaves the repair, as Step tells it: a pass starts from
// its node, a red uncle sends it on from the grandparent, an inner child
// from the old parent once it has rotated, an outer child stays. In the
// textbook tree's removal each case names where the extra black sits, and
// black children send it up to the parent.
void StepLog::follow(const Step& step)
{
    switch (step.kind) {
    case Step::Kind::linked:
    case Step::Kind::pass:
    case Step::Kind::settled:
    case Step::Kind::outer_child:
        from = step.node;
        break;
    case Step::Kind::red_uncle:
        from = step.grandparent;
        break;
    case Step::Kind::inner_child:
        from = step.parent;
        break;
    case Step::Kind::extra_black:
    case Step::Kind::sibling_red:
    case Step::Kind::near_child_red:
    case Step::Kind::far_child_red:
        extra_black = true;
        from = step.node;
        hole_parent = step.parent;
        hole_right = step.is_right;
        break;
    case Step::Kind::sibling_children_black:
        extra_black = true;
        from = step.parent;
        hole_parent = from->get_parent();
        hole_right = is_right_child(from);
        break;
    default:
        break;
    }
}

Standing StepLog::standing() const
{
    Standing where;
    where.at = seen(from);
    where.extra_black = extra_black;
    if (extra_black) {
        where.parent = seen(hole_parent);
        where.right = hole_right;
    } else if (from != nullptr) {
        where.parent = seen(from->get_parent());
        where.right = is_right_child(from);
    }
    return where;
}

} // namespace rbshell
