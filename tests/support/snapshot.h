// A tree's exact state, for checking that undoing writes gives back exactly
// an earlier tree: which node objects it holds, in order, and each one's
// links and colour, by address. Two trees with equal snapshots are the same
// node objects in the same places, with the same colours and the same root.

#ifndef RED_BLACK_TESTS_SNAPSHOT_H
#define RED_BLACK_TESTS_SNAPSHOT_H

#include <cstddef>
#include <string>
#include <vector>

#include "Node.h"
#include "tree_check.h"

struct NodeState {
    const Node* node;
    const Node* parent;
    const Node* left;
    const Node* right;
    int color;
};

struct Snapshot {
    const Node* root = nullptr;
    std::vector<NodeState> nodes; // in order
};

template <typename Tree> Snapshot snapshot_of(const Tree& tree)
{
    Snapshot taken;
    taken.root = tree.get_root();
    for (NodeWalk walk(tree.get_root()); walk.node() != nullptr; walk.advance()) {
        const Node* node = walk.node();
        taken.nodes.push_back(
            {node, node->get_parent(), node->get_lchild(), node->get_rchild(), node->get_color()});
    }
    return taken;
}

// The first difference between two snapshots, or an empty text when they
// are the same.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): actual before expected, as in EXPECT_EQ.
inline std::string snapshot_difference(const Snapshot& actual, const Snapshot& expected)
{
    if (actual.root != expected.root) {
        return "another root: " + describe(actual.root) + " where " + describe(expected.root) +
               " was expected";
    }
    if (actual.nodes.size() != expected.nodes.size()) {
        return std::to_string(actual.nodes.size()) + " nodes where " +
               std::to_string(expected.nodes.size()) + " were expected";
    }
    for (std::size_t at = 0; at < actual.nodes.size(); ++at) {
        const NodeState& a = actual.nodes[at];
        const NodeState& e = expected.nodes[at];
        const std::string where = "node " + std::to_string(at) + " in order, ";
        if (a.node != e.node) {
            return where + describe(a.node) + ", is another object than " + describe(e.node);
        }
        if (a.parent != e.parent || a.left != e.left || a.right != e.right) {
            return where + describe(a.node) + ", has other links";
        }
        if (a.color != e.color) {
            return where + describe(a.node) + ", has another colour";
        }
    }
    return "";
}

#endif
