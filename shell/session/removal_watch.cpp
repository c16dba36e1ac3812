#include "session/removal_watch.h"

namespace rbshell {

// A fresh map rather than clear(), which would wipe every bucket of a map
// that once held many nodes, at each of the removals that follow.
void RemovalWatch::clear()
{
    if (!nodes.empty()) {
        nodes = std::unordered_map<const Node*, Links>();
    }
}

// The search as removal makes it: left for a smaller key, right otherwise.
void RemovalWatch::note(const RB& tree, std::int32_t key)
{
    for (const Node* node = tree.get_root(); node != nullptr;
         node = key < node->get_key() ? node->get_lchild() : node->get_rchild()) {
        keep(node);
        keep(node->get_lchild());
        keep(node->get_rchild());
    }
}

bool RemovalWatch::unchanged() const
{
    for (const auto& [node, links] : nodes) {
        const Links now = links_of(node);
        if (now.parent != links.parent || now.left != links.left || now.right != links.right ||
            now.color != links.color) {
            return false;
        }
    }
    return true;
}

RemovalWatch::Links RemovalWatch::links_of(const Node* node)
{
    return {node->get_parent(), node->get_lchild(), node->get_rchild(), node->get_color()};
}

void RemovalWatch::keep(const Node* node)
{
    if (node != nullptr) {
        nodes.emplace(node, links_of(node));
    }
}

} // namespace rbshell
