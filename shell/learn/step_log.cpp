#include "learn/step_log.h"

#include <utility>

namespace rbshell {

namespace {

NamedNode seen(const Node* node)
{
    if (node == nullptr) {
        return {};
    }
    return {true, node->get_key(), node->get_color() == RED};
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

} // namespace

void StepLog::begin(const Node* root, bool inserting, std::int32_t key)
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
}

void StepLog::add(const Step& step, const Node* root, std::string text)
{
    follow(step);
    if (seen_steps.size() >= MAX_STEPS) {
        cut = true;
        return;
    }
    SeenStep record;
    static_cast<StepRecord&>(record) = record_step(step, {is_insertion, sought, 0});
    if (step.sibling != nullptr) {
        const Node* left = step.sibling->get_lchild();
        const Node* right = step.sibling->get_rchild();
        record.near_child = seen(step.is_right ? right : left);
        record.far_child = seen(step.is_right ? left : right);
    }
    if (step.node != nullptr) {
        record.parent_of_node = seen(step.node->get_parent());
    }
    record.root = seen(root);
    record.text = std::move(text);
    record.after = standing();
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
