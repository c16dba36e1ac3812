/*
 * Changes one tree at a time through its journal, which is told of a key only once the tree has
 * taken or lost it.
 */
#include "session/trees.h"

#include <utility>

namespace rbshell {

void Trees::insert(TreeKind tree, std::int32_t key)
{
    visit(tree, [key](auto& journal) {
        // The root is read afresh for each key, as rebalancing may have put another node there.
        journal.tree().ins(journal.tree().get_root(), new Node(key));
        journal.added();
    });
}

Removal Trees::remove(TreeKind tree, std::int32_t key, std::ostream& out)
{
    Removal made;
    visit(tree, [key, &out, &made](auto& journal) {
        made = journal.tree().del(journal.tree().get_root(), key, out);
        if (made.removed) {
            journal.lost();
        }
    });
    return made;
}

void Trees::set_observer(TreeKind tree, std::function<void(const Step&)> observer)
{
    visit(tree, [&observer](auto& journal) { journal.tree().set_observer(std::move(observer)); });
}

} // namespace rbshell
