/*
 * Judges the red-black rules on a flat copy of a tree. shape_of lists the linked nodes from left
 * to right with nodes_in_order and turns each pointer into a position in that list, -1 standing
 * for no node. check_tree then walks the positions from the root and gathers its Findings in one
 * pass, and check_report puts them into words. Past shape_of no linked node is read, so a shape
 * can be checked after its tree has changed.
 */
#include "show/shape.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace rbshell {

namespace {

std::string tagged(const ShapeNode& node)
{
    return std::to_string(node.key) + (node.red ? "(R)" : "(B)");
}

std::string two_places(double value)
{
    // snprintf writes at most the size it is given and ends the text with a zero, so a long figure
    // would be cut, not overrun the array.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The figures of a tree that has a root.
std::string size_line(const Findings& found)
{
    // Needs at least one node, or this divides by zero; check_report returns before this for an
    // empty tree.
    const double mean = static_cast<double>(found.depth_sum) / static_cast<double>(found.nodes);
    return "size " + std::to_string(found.nodes) + ", height " + std::to_string(found.height) +
           ", mean depth " + two_places(mean) + "\n";
}

// Names an empty place by the node above it and the side it is on, as the place has no key of its
// own. `path.at` must be a real position, which holds once check_tree has met a node.
std::string path_end(const TreeShape& tree, const BlackPath& path)
{
    return std::string(path.left ? "left of " : "right of ") +
           std::to_string(tree.nodes[static_cast<std::size_t>(path.at)].key);
}

const ShapeNode& node_at(const TreeShape& tree, std::int32_t position)
{
    return tree.nodes[static_cast<std::size_t>(position)];
}

std::string red_pairs_line(const TreeShape& tree, const Findings& found)
{
    const std::size_t pairs = found.red_pairs.size();
    if (pairs == 0) {
        return "yes\n";
    }
    // Only the first pair found is named, the upper node before its red child; front() is there
    // because the count is not zero.
    return "no, " + std::to_string(pairs) + (pairs == 1 ? " pair: " : " pairs, such as ") +
           tagged(node_at(tree, found.red_pairs.front().first)) + " above " +
           tagged(node_at(tree, found.red_pairs.front().second)) + "\n";
}

std::string black_paths_line(const TreeShape& tree, const Findings& found)
{
    // When the least and the greatest count agree, every path between them has that count too, so
    // two paths are enough to settle the rule.
    if (found.fewest.blacks == found.most.blacks) {
        return "yes, " + std::to_string(found.fewest.blacks) + "\n";
    }
    return "no, " + std::to_string(found.fewest.blacks) + " on the path that ends " +
           path_end(tree, found.fewest) + ", " + std::to_string(found.most.blacks) +
           " on the one that ends " + path_end(tree, found.most) + "\n";
}

// Keeps `here` as the path when there is none yet or when it is `better`.
void keep_path(BlackPath& path, bool better, const BlackPath& here)
{
    if (path.at < 0 || better) {
        path = here;
    }
}

} // namespace

// An in-order walk without recursion, so a very deep tree cannot exhaust the call stack. `pending`
// holds the nodes whose left side is being listed and which are still to be listed themselves. For
// 2 with children 1 and 3: 2 and 1 are pushed, 1 is popped and listed, then 2, and the walk goes
// on to 3.
std::vector<const Node*> nodes_in_order(const Node* root)
{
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
        node = node->get_rchild();
    }
    return nodes;
}

TreeShape shape_of(const RB& tree) { return shape_of(tree.get_root()); }

TreeShape shape_of(const Node* root)
{
    // Every node gets its position before any link is translated, since a parent or right child
    // may stand later in the list than the node that names it.
    const std::vector<const Node*> nodes = nodes_in_order(root);
    std::unordered_map<const Node*, std::int32_t> places;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        places.emplace(nodes[i], static_cast<std::int32_t>(i));
    }
    // at() throws for a node the walk did not reach, so each parent link has to lead to a node
    // under `root`, and the root's own has to be null.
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

// A walk with a stack: a node's right child is pushed after its left, so
// the right subtree is visited first.
Findings check_tree(const TreeShape& tree)
{
    struct Visit {
        std::int32_t place;
        std::size_t depth;
        std::size_t blacks; // black nodes from the root down to this one
    };
    Findings found;
    std::vector<Visit> pending;
    if (tree.root >= 0) {
        found.root_red = node_at(tree, tree.root).red;
        pending.push_back({tree.root, 0, found.root_red ? 0U : 1U});
    }
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        ++found.nodes;
        found.height = std::max(found.height, visit.depth);
        found.depth_sum += visit.depth;
        const ShapeNode& here = node_at(tree, visit.place);
        // A path ends at each missing child, so a leaf ends two and a node with one child ends
        // one. The empty place adds nothing to the count. For a black 5 whose only child is a
        // black 3 on its left, the path right of 5 has 1 black and those at 3 have 2, so the
        // report says no, 1 on the path that ends right of 5, 2 on the one that ends left of 3.
        for (const bool left : {true, false}) {
            const std::int32_t child = left ? here.left : here.right;
            if (child < 0) {
                const BlackPath path{visit.blacks, visit.place, left};
                // The comparisons are strict, so among paths with equal counts the first one met
                // is kept.
                keep_path(found.fewest, visit.blacks < found.fewest.blacks, path);
                keep_path(found.most, visit.blacks > found.most.blacks, path);
                continue;
            }
            const bool child_red = node_at(tree, child).red;
            // A pair is noted from the parent's side, so each red child under a red node is
            // counted once.
            if (here.red && child_red) {
                found.red_pairs.emplace_back(visit.place, child);
            }
            pending.push_back({child, visit.depth + 1, visit.blacks + (child_red ? 0 : 1)});
        }
    }
    return found;
}

std::string check_report(const TreeShape& tree)
{
    const Findings found = check_tree(tree);
    if (found.nodes == 0) {
        // Height and depth count the edges below the root, and there is none.
        return "the tree is empty: every rule holds\nsize 0, no root, so no height or mean depth\n";
    }
    std::string text = "root is black: ";
    text +=
        found.root_red ? "no, the root " + tagged(node_at(tree, tree.root)) + " is red\n" : "yes\n";
    text += "no red node has a red child: " + red_pairs_line(tree, found);
    text += "every path down meets as many black nodes: " + black_paths_line(tree, found);
    return text + size_line(found);
}

} // namespace rbshell
