#include "show/two_three_four.h"

#include <algorithm>
#include <numeric>

namespace rbshell {

namespace {

// A 2-3-4 node while the grouping is made: where it goes among the nodes
// of its level is `order`, the position of its top red-black node, or for
// an empty node in an absent child's place, of that child's parent. The
// nodes of one level hang from subtrees that do not overlap, so their
// positions put them in order, and no node of the level is headed by that
// parent, which stands a level higher.
struct Pending {
    FourNode node;
    std::int32_t order = 0;
};

const ShapeNode& at(const TreeShape& tree, std::int32_t position)
{
    return tree.nodes[static_cast<std::size_t>(position)];
}

// Whether the red-black node at `position` heads a 2-3-4 node of its own.
bool heads(const TreeShape& tree, std::int32_t position, const ExtraBlack& extra)
{
    const ShapeNode& node = at(tree, position);
    if (!node.red || node.parent < 0 || position == extra.node) {
        return true;
    }
    return at(tree, node.parent).red && node.parent != extra.node;
}

class Grouper {
public:
    Grouper(const TreeShape& tree, const ExtraBlack& extra) : tree(tree), extra(extra)
    {
        node_of.assign(tree.nodes.size(), -1);
    }

    // Every red-black node, parents before children, into its 2-3-4 node.
    void place_all()
    {
        std::vector<std::int32_t> queue;
        if (tree.root >= 0) {
            queue.push_back(tree.root);
        }
        for (std::size_t next = 0; next < queue.size(); ++next) {
            const std::int32_t position = queue[next];
            place(position);
            const ShapeNode& node = at(tree, position);
            for (const std::int32_t child : {node.left, node.right}) {
                if (child >= 0) {
                    queue.push_back(child);
                }
            }
        }
    }

    // The nodes in their order, linked, with each level's start.
    Grouping finish()
    {
        std::vector<std::size_t> order(pending.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            const Pending& p = pending[a];
            const Pending& q = pending[b];
            return p.node.level != q.node.level ? p.node.level < q.node.level : p.order < q.order;
        });
        std::vector<std::int32_t> index(pending.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            index[order[i]] = static_cast<std::int32_t>(i);
        }
        Grouping grouping;
        for (const std::size_t from : order) {
            FourNode node = std::move(pending[from].node);
            std::sort(node.members.begin(), node.members.end());
            if (node.parent >= 0) {
                node.parent = index[static_cast<std::size_t>(node.parent)];
                grouping.nodes[static_cast<std::size_t>(node.parent)].children.push_back(
                    static_cast<std::int32_t>(grouping.nodes.size()));
            }
            while (grouping.starts.size() <= node.level) {
                grouping.starts.push_back(grouping.nodes.size());
            }
            grouping.nodes.push_back(std::move(node));
        }
        if (!grouping.nodes.empty()) {
            grouping.starts.push_back(grouping.nodes.size());
        }
        for (std::int32_t& node : node_of) {
            node = node < 0 ? -1 : index[static_cast<std::size_t>(node)];
        }
        grouping.node_of = std::move(node_of);
        grouping.found = check_tree(tree);
        find_leaves(grouping);
        return grouping;
    }

private:
    std::int32_t add(FourNode node, std::int32_t order)
    {
        pending.push_back({std::move(node), order});
        return static_cast<std::int32_t>(pending.size() - 1);
    }

    std::int32_t below(std::int32_t parent, bool lone, bool empty, std::int32_t order)
    {
        FourNode node;
        node.parent = parent;
        node.level = parent < 0 ? 0 : pending[static_cast<std::size_t>(parent)].node.level + 1;
        node.lone = lone;
        node.empty = empty;
        return add(std::move(node), order);
    }

    void place(std::int32_t position)
    {
        const ShapeNode& node = at(tree, position);
        const std::int32_t order = position;
        const std::int32_t above =
            node.parent < 0 ? -1 : node_of[static_cast<std::size_t>(node.parent)];
        std::int32_t own = above;
        if (heads(tree, position, extra)) {
            std::int32_t parent = above;
            if (position == extra.node && !node.red) {
                parent = below(above, false, true, order);
            }
            const bool lone = node.red && node.parent >= 0 && position != extra.node;
            own = below(parent, lone, false, order);
        }
        node_of[static_cast<std::size_t>(position)] = own;
        pending[static_cast<std::size_t>(own)].node.members.push_back(position);
        if (extra.node < 0 && position == extra.parent) {
            below(own, false, true, order);
        }
    }

    // The levels of the leaves: nodes with an absent red-black child that
    // is not the extra black's place, and empty nodes.
    void find_leaves(Grouping& grouping) const
    {
        bool any = false;
        for (const FourNode& node : grouping.nodes) {
            bool leaf = node.empty;
            for (const std::int32_t member : node.members) {
                const ShapeNode& here = at(tree, member);
                const bool hole = extra.node < 0 && member == extra.parent;
                leaf = leaf || (here.left < 0 && !(hole && !extra.right)) ||
                       (here.right < 0 && !(hole && extra.right));
            }
            if (!leaf) {
                continue;
            }
            grouping.top_leaf = any ? std::min(grouping.top_leaf, node.level) : node.level;
            grouping.low_leaf = any ? std::max(grouping.low_leaf, node.level) : node.level;
            any = true;
        }
    }

    const TreeShape& tree;
    const ExtraBlack& extra;
    std::vector<Pending> pending;
    std::vector<std::int32_t> node_of;
};

} // namespace

Grouping group_234(const TreeShape& tree, const ExtraBlack& extra)
{
    Grouper grouper(tree, extra);
    grouper.place_all();
    return grouper.finish();
}

std::vector<std::int32_t> keys_of(const TreeShape& tree, const FourNode& node)
{
    std::vector<std::int32_t> keys;
    keys.reserve(node.members.size());
    for (const std::int32_t member : node.members) {
        keys.push_back(at(tree, member).key);
    }
    return keys;
}

} // namespace rbshell
