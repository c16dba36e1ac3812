#include "Survey.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Printer.h"

const Node* find_key(const Node* root, int key)
{
    const Node* node = root;
    while (node != nullptr && node->get_key() != key) {
        node = key < node->get_key() ? node->get_lchild() : node->get_rchild();
    }
    return node;
}

namespace {

// Characters of a key in decimal, a minus sign included.
std::size_t key_bytes(int key)
{
    std::size_t bytes = key < 0 ? 2 : 1;
    // The magnitude as unsigned, so that the smallest key has one too.
    for (unsigned magnitude = key < 0 ? 0U - static_cast<unsigned>(key) : key; magnitude >= 10;
         magnitude /= 10) {
        ++bytes;
    }
    return bytes;
}

} // namespace

// Every node is visited once, from a list of the nodes still to visit with
// their depths, kept on the heap.
Survey survey(const Node* root)
{
    Survey found;
    std::vector<std::pair<const Node*, std::size_t>> pending;
    if (root != nullptr) {
        pending.emplace_back(root, 0);
    }
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        ++found.nodes;
        found.height = std::max(found.height, depth);
        found.depth_sum += depth;
        found.picture_bytes += picture_line_bytes(depth, key_bytes(node->get_key()));
        for (const Node* child : {node->get_lchild(), node->get_rchild()}) {
            if (child != nullptr) {
                pending.emplace_back(child, depth + 1);
            }
        }
    }
    return found;
}
