/*
 * Copies a linked tree into a list of nodes that refer to each other by position, and examines
 * that copy. nodes_in_order() fixes the positions, shape_of() turns the node pointers into them,
 * and same_shape() and check_tree() then work on the copy alone, without touching the live nodes.
 */
#include "core/shape.h"

#include <algorithm>
#include <unordered_map>

namespace rbshell {

namespace {

// The position must not be -1: the cast would turn it into a huge index, so callers test for an
// absent node first.
const ShapeNode& node_at(const TreeShape& tree, std::int32_t position)
{
    return tree.nodes[static_cast<std::size_t>(position)];
}

// Keeps `here` as the path when there is none yet or when it is `better`.
void keep_path(BlackPath& path, bool better, const BlackPath& here)
{
    // Callers pass a strict comparison as `better`, so on a tie the path met first stays.
    if (path.at < 0 || better) {
        path = here;
    }
}

} // namespace

std::vector<const Node*> nodes_in_order(const Node* root)
{
    // `pending` holds the nodes whose left side is being walked and which are not yet listed
    // themselves. An explicit stack keeps a deep tree from using up the call stack.
    std::vector<const Node*> nodes;
    std::vector<const Node*> pending;
    const Node* node = root;
    while (node != nullptr || !pending.empty()) {
        for (; node != nullptr; node = node->get_lchild()) {
            pending.push_back(node);
        }
        node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        // With no right child this is null, and the next round takes the nearest waiting ancestor
        // from the stack.
        node = node->get_rchild();
    }
    return nodes;
}

TreeShape shape_of(const RB& tree) { return shape_of(tree.get_root()); }

TreeShape shape_of(const Node* root)
{
    const std::vector<const Node*> nodes = nodes_in_order(root);
    // All places are needed before any node is copied, since a parent or right child can come
    // later in key order than the node linking to it.
    std::unordered_map<const Node*, std::int32_t> places;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        places.emplace(nodes[i], static_cast<std::int32_t>(i));
    }
    // at() throws for a node not under `root`, so the root's own parent must be null.
    const auto place = [&](const Node* node) { return node == nullptr ? -1 : places.at(node); };
    TreeShape shape;
    shape.nodes.reserve(nodes.size());
    for (const Node* node : nodes) {
        shape.nodes.push_back({node->get_key(), node->get_color() == RED, place(node->get_parent()),
                               place(node->get_lchild()), place(node->get_rchild())});
    }
    shape.root = place(root);
    return shape;
}

bool same_shape(const TreeShape& a, const TreeShape& b)
{
    if (a.root != b.root || a.nodes.size() != b.nodes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const ShapeNode& x = a.nodes[i];
        const ShapeNode& y = b.nodes[i];
        if (x.key != y.key || x.red != y.red || x.parent != y.parent || x.left != y.left ||
            x.right != y.right) {
            return false;
        }
    }
    return true;
}

// A walk with a stack: a node's right child is pushed after its left, so
// the right subtree is visited first.
Findings check_tree(const TreeShape& tree)
{
    struct Visit {
        std::int32_t place;
        std::size_t depth;
        std::size_t blacks; // black nodes below the root down to this one
    };
    Findings found;
    std::vector<Visit> pending;
    // For an empty tree nothing is pushed: the counts stay 0 and both paths keep `at` at -1.
    if (tree.root >= 0) {
        found.root_red = node_at(tree, tree.root).red;
        pending.push_back({tree.root, 0, 0});
    }
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        ++found.nodes;
        found.height = std::max(found.height, visit.depth);
        found.depth_sum += visit.depth;
        const ShapeNode& here = node_at(tree, visit.place);
        for (const bool left : {true, false}) {
            const std::int32_t child = left ? here.left : here.right;
            if (child < 0) {
                // A lone root has 0 blacks below it, so both its absent children end paths of 0 +
                // 1 = 1.
                const BlackPath path{visit.blacks + 1, visit.place, left}; // the empty leaf counts
                keep_path(found.fewest, path.blacks < found.fewest.blacks, path);
                keep_path(found.most, path.blacks > found.most.blacks, path);
                continue;
            }
            const bool child_red = node_at(tree, child).red;
            if (here.red && child_red) {
                found.red_pairs.emplace_back(visit.place, child);
            }
            // A red child passes the count on unchanged: under a root, a red child starts with 0
            // and a black one with 1.
            pending.push_back({child, visit.depth + 1, visit.blacks + (child_red ? 0 : 1)});
        }
    }
    return found;
}

} // namespace rbshell
