/*
 * Flattens a traced step into a record, copying the key and colour out of each node it names, so
 * that the record keeps no pointer into a tree that goes on changing.
 */
#include "step_record.h"

namespace rbshell {

namespace {

NamedNode named(const Node* node)
{
    // A null node is allowed and gives a default NamedNode.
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

} // namespace rbshell
