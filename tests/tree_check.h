// Helpers shared by the tree tests: capturing what the library writes, and
// reading a tree back out through the node accessors.

#ifndef RED_BLACK_TESTS_TREE_CHECK_H
#define RED_BLACK_TESTS_TREE_CHECK_H

#include <iostream>
#include <sstream>
#include <string>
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

#endif
