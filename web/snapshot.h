#ifndef RED_BLACK_WEB_SNAPSHOT_H
#define RED_BLACK_WEB_SNAPSHOT_H

#include <cstddef>
#include <unordered_map>

#include "Node.h"
#include "json.h"

// What the page draws of a tree: every node in key order, each as
// [id, key, colour (0 black, 1 red), parent's id or -1, depth]. The walk
// follows parent links, so it needs no stack however tall the tree.
struct TreeShape {
    std::size_t size = 0;
    std::size_t height = 0; // levels; 0 for an empty tree
};

inline const Node* leftmost(const Node* node)
{
    while (node->get_lchild() != nullptr) {
        node = node->get_lchild();
    }
    return node;
}

template <typename Visit> TreeShape walk_in_order(const Node* root, Visit visit)
{
    TreeShape shape;
    if (root == nullptr) {
        return shape;
    }
    std::size_t depth = 0;
    const Node* node = root;
    while (node->get_lchild() != nullptr) {
        node = node->get_lchild();
        ++depth;
    }
    while (node != nullptr) {
        visit(node, depth);
        ++shape.size;
        if (depth + 1 > shape.height) {
            shape.height = depth + 1;
        }
        if (node->get_rchild() != nullptr) {
            node = node->get_rchild();
            ++depth;
            while (node->get_lchild() != nullptr) {
                node = node->get_lchild();
                ++depth;
            }
            continue;
        }
        // Climb while coming up from a right child; the parent reached from
        // a left child comes next in order. Past the root the walk ends.
        const Node* child = node;
        node = node->get_parent();
        while (node != nullptr && node->get_rchild() == child) {
            child = node;
            node = node->get_parent();
            --depth;
        }
        if (node != nullptr) {
            --depth;
        }
    }
    return shape;
}

// Names the nodes with small numbers, each node keeping its number for as
// long as it is in the tree, so the page can follow a node as rotations move
// it, step by step and from one command to the next.
class NodeIds {
public:
    long long of(const Node* node)
    {
        if (node == nullptr) {
            return -1;
        }
        const auto found = ids.try_emplace(node, next);
        if (found.second) {
            ++next;
        }
        return found.first->second;
    }

    // Keeps the numbers of the nodes in the tree under `root` and forgets
    // the rest, whose addresses may come back as other nodes.
    void keep_only(const Node* root)
    {
        std::unordered_map<const Node*, long long> live;
        walk_in_order(root, [&](const Node* node, std::size_t) { live.emplace(node, of(node)); });
        ids.swap(live);
    }

private:
    std::unordered_map<const Node*, long long> ids;
    long long next = 0;
};

inline TreeShape write_tree(Json& json, const Node* root, NodeIds& ids)
{
    json.raw("[");
    bool first = true;
    const TreeShape shape = walk_in_order(root, [&](const Node* node, std::size_t depth) {
        json.raw(first ? "[" : ",[");
        first = false;
        json.number(ids.of(node)).raw(",").number(node->get_key()).raw(",");
        json.number(node->get_color()).raw(",").number(ids.of(node->get_parent())).raw(",");
        json.number(static_cast<long long>(depth)).raw("]");
    });
    json.raw("]");
    return shape;
}

#endif
