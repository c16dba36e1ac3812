/*
 * Copies a step into a record that holds keys and colours instead of pointers, so that it can be
 * read after the nodes have changed or gone. record_step has to run before the tree moves on,
 * while takes_out and opens need only the step's kind.
 */
#include "show/step_record.h"

namespace rbshell {

namespace {

NamedNode named(const Node* node)
{
    // A step leaves null the nodes it does not name; those stay marked as not present, and their
    // key and colour mean nothing.
    if (node == nullptr) {
        return {};
    }
    return {true, node->get_key(), node->get_color() == RED};
}

} // namespace

StepRecord record_step(const Step& step, const TracedKey& traced)
{
    StepRecord record;
    record.kind = step.kind;
    record.inserting = traced.inserting;
    record.key = traced.key;
    record.key_index = traced.index;
    record.node = named(step.node);
    record.parent = named(step.parent);
    record.uncle = named(step.uncle);
    record.grandparent = named(step.grandparent);
    record.sibling = named(step.sibling);
    record.is_right = step.is_right;
    record.number = step.number;
    record.last = step.last;
    record.count = step.count;
    return record;
}

bool takes_out(Step::Kind kind)
{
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

} // namespace rbshell
