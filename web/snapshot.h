#ifndef RED_BLACK_WEB_SNAPSHOT_H
#define RED_BLACK_WEB_SNAPSHOT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "json.h"
#include "session/session.h"

// What the page draws of a tree: every node in key order, each as
// [id, key, colour (0 black, 1 red), parent's id or -1, depth].
//
// Ids follow nodes from one tree to the next, so the page can show a node
// moving as a rotation lifts it. Rotations keep every node's place in key
// order, so between two trees of the same size a node keeps its place;
// a node linked in or taken out shifts the places after it by one.
class NodeIds {
public:
    // Numbers the nodes of `next`, taking over the numbers of `previous`
    // (the tree the ids were last given to) where the two trees allow it.
    // `changed_at` is the place of the node linked in or taken out, if the
    // caller knows it (else -1).
    void follow(const rbshell::TreeShape& next, std::int32_t changed_at = -1)
    {
        const std::size_t old_size = keys.size();
        const std::size_t new_size = next.nodes.size();
        std::vector<long long> ids(new_size);
        if (new_size == old_size) {
            ids = current;
        } else if (new_size == old_size + 1) {
            const std::size_t at = place_of_change(next, changed_at, true);
            for (std::size_t i = 0; i < new_size; ++i) {
                ids[i] = i < at ? current[i] : i == at ? next_id++ : current[i - 1];
            }
        } else if (new_size + 1 == old_size) {
            const std::size_t at = place_of_change(next, changed_at, false);
            for (std::size_t i = 0; i < new_size; ++i) {
                ids[i] = i < at ? current[i] : current[i + 1];
            }
        } else {
            for (long long& id : ids) {
                id = next_id++;
            }
        }
        adopt(next, std::move(ids));
    }

    // Numbers every node of `next` afresh: a tree that replaced the last one.
    void renew(const rbshell::TreeShape& next)
    {
        std::vector<long long> ids(next.nodes.size());
        for (long long& id : ids) {
            id = next_id++;
        }
        adopt(next, std::move(ids));
    }

    long long at(std::int32_t place) const
    {
        return place < 0 || static_cast<std::size_t>(place) >= current.size()
                   ? -1
                   : current[static_cast<std::size_t>(place)];
    }

private:
    // Where the trees first differ in key, which is where the node came in
    // or went out (among equal keys any place of the run shows the same).
    std::size_t place_of_change(const rbshell::TreeShape& next, std::int32_t known, bool grew) const
    {
        const std::size_t limit = grew ? keys.size() : next.nodes.size();
        if (known >= 0 && static_cast<std::size_t>(known) <= limit) {
            return static_cast<std::size_t>(known);
        }
        std::size_t at = 0;
        while (at < limit && keys[at] == next.nodes[at].key) {
            ++at;
        }
        return at;
    }

    void adopt(const rbshell::TreeShape& next, std::vector<long long> ids)
    {
        keys.resize(next.nodes.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            keys[i] = next.nodes[i].key;
        }
        current = std::move(ids);
    }

    std::vector<std::int32_t> keys;
    std::vector<long long> current;
    long long next_id = 0;
};

// Each node's depth: a walk down from the root with a queue, so no stack
// for a tall tree.
inline std::vector<std::size_t> depths_of(const rbshell::TreeShape& tree)
{
    std::vector<std::size_t> depth(tree.nodes.size(), 0);
    if (tree.root < 0) {
        return depth;
    }
    std::vector<std::int32_t> queue{tree.root};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const auto at = static_cast<std::size_t>(queue[next]);
        for (const std::int32_t child : {tree.nodes[at].left, tree.nodes[at].right}) {
            if (child >= 0) {
                depth[static_cast<std::size_t>(child)] = depth[at] + 1;
                queue.push_back(child);
            }
        }
    }
    return depth;
}

inline void write_tree(Json& json, const rbshell::TreeShape& tree, const NodeIds& ids)
{
    const std::vector<std::size_t> depths = depths_of(tree);
    json.begin_array();
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const rbshell::ShapeNode& node = tree.nodes[i];
        json.begin_array().number(ids.at(static_cast<std::int32_t>(i))).number(node.key);
        json.number(node.red ? 1 : 0).number(ids.at(node.parent));
        json.number(static_cast<long long>(depths[i])).end_array();
    }
    json.end_array();
}

// What check finds, for the drawing to mark: a red root, every red node
// with a red parent, and the paths down to an absent child that meet the
// fewest and the most black nodes, the ones the shell's check names, each
// with the root's black-height along it (core/shape.h).
inline void write_witness(Json& json, const rbshell::BlackPath& path, const NodeIds& ids)
{
    json.begin_object().key("count").number(static_cast<long long>(path.blacks));
    json.key("id").number(ids.at(path.at)).key("left").boolean(path.left).end_object();
}

inline void write_check(Json& json, const rbshell::TreeShape& tree, const NodeIds& ids)
{
    const rbshell::Findings found = rbshell::check_tree(tree);
    json.begin_object().key("rootRed").boolean(found.root_red);
    json.key("redRed").begin_array();
    for (const auto& [parent, child] : found.red_pairs) {
        json.begin_array().number(ids.at(parent)).number(ids.at(child)).end_array();
    }
    json.end_array();
    if (found.fewest.at >= 0) {
        json.key("blackMin");
        write_witness(json, found.fewest, ids);
        json.key("blackMax");
        write_witness(json, found.most, ids);
    }
    json.end_object();
}

#endif
