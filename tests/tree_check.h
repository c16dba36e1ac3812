// Helpers shared by the tree tests: capturing what the library writes, and
// reading a tree back out through the node accessors.

#ifndef RED_BLACK_TESTS_TREE_CHECK_H
#define RED_BLACK_TESTS_TREE_CHECK_H

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Red-Black.h"

// Everything `action` writes to std::cout, which is restored afterwards.
template <typename Action> std::string captured(Action action)
{
    std::ostringstream text;
    std::streambuf* const old = std::cout.rdbuf(text.rdbuf());
    action();
    std::cout.rdbuf(old);
    return text.str();
}

inline std::string picture(RB& tree)
{
    return captured([&] { tree.display(tree.get_root(), nullptr, false); });
}

// Keys in order, walking the links without recursion.
inline std::vector<int> in_order(const RB& tree)
{
    std::vector<int> keys;
    std::vector<const Node*> pending;
    const Node* node = tree.get_root();
    while (node != nullptr || !pending.empty()) {
        for (; node != nullptr; node = node->get_lchild()) {
            pending.push_back(node);
        }
        node = pending.back();
        pending.pop_back();
        keys.push_back(node->get_key());
        node = node->get_rchild();
    }
    return keys;
}

// How deep a tree's nodes lie: their number, the edges on the longest path
// down from the root, and the sum of every node's depth (the root's is 0).
struct Shape {
    std::size_t nodes = 0;
    std::size_t height = 0;
    std::size_t depth_sum = 0;
};

inline Shape shape_of(const RB& tree)
{
    Shape shape;
    std::vector<std::pair<const Node*, std::size_t>> pending;
    if (tree.get_root() != nullptr) {
        pending.emplace_back(tree.get_root(), 0);
    }
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        ++shape.nodes;
        shape.height = std::max(shape.height, depth);
        shape.depth_sum += depth;
        for (const Node* child : {node->get_lchild(), node->get_rchild()}) {
            if (child != nullptr) {
                pending.emplace_back(child, depth + 1);
            }
        }
    }
    return shape;
}

inline std::size_t height(const RB& tree) { return shape_of(tree).height; }

// The first broken link or colour found, or an empty text when every child
// points back to its parent, the root has none, and colours are 0 or 1.
inline std::string link_fault(const RB& tree)
{
    const Node* root = tree.get_root();
    if (root != nullptr && root->get_parent() != nullptr) {
        return "the root has a parent";
    }
    std::vector<const Node*> pending;
    if (root != nullptr) {
        pending.push_back(root);
    }
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (node->get_color() != BLACK && node->get_color() != RED) {
            return "node " + std::to_string(node->get_key()) + " has colour " +
                   std::to_string(node->get_color());
        }
        for (const Node* child : {node->get_lchild(), node->get_rchild()}) {
            if (child == nullptr) {
                continue;
            }
            if (child->get_parent() != node) {
                return "child " + std::to_string(child->get_key()) + " of " +
                       std::to_string(node->get_key()) + " does not point back";
            }
            pending.push_back(child);
        }
    }
    return "";
}

inline std::string describe(const Node* node)
{
    if (node == nullptr) {
        return "none";
    }
    return std::to_string(node->get_key()) + (node->get_color() == RED ? "(R)" : "(B)");
}

// The first place where two trees differ in shape, keys or colours, walking
// both in step from their roots; an empty text when they are the same.
inline std::string shape_difference(const Node* actual, const Node* expected)
{
    std::vector<std::pair<const Node*, const Node*>> pending{{actual, expected}};
    while (!pending.empty()) {
        const auto [a, e] = pending.back();
        pending.pop_back();
        if (a == nullptr && e == nullptr) {
            continue;
        }
        const std::string where =
            "under " + describe(e == nullptr ? a->get_parent() : e->get_parent());
        if (a == nullptr || e == nullptr || a->get_key() != e->get_key() ||
            a->get_color() != e->get_color()) {
            return where + ": " + describe(a) + " where " + describe(e) + " was expected";
        }
        if (describe(a->get_parent()) != describe(e->get_parent())) {
            return "the parent of " + describe(e) + " is " + describe(a->get_parent()) + " where " +
                   describe(e->get_parent()) + " was expected";
        }
        pending.emplace_back(a->get_lchild(), e->get_lchild());
        pending.emplace_back(a->get_rchild(), e->get_rchild());
    }
    return "";
}

#endif
