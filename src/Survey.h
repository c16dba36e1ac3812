// Reading a tree without changing it: the node a search for a key reaches,
// and the figures of a tree's shape. Both work on any tree of Nodes, in
// loops, so a tree as tall as it is large needs no stack for them.

#ifndef RED_BLACK_SURVEY_H
#define RED_BLACK_SURVEY_H

#include <cstddef>

#include "Node.h"

// The first node holding `key` on the way down from `root` (smaller keys
// to the left, greater to the right), as removal's search meets it; null
// when no node on that way holds it.
const Node* find_key(const Node* root, int key);

// What a walk over every node finds.
struct Survey {
    std::size_t nodes = 0;
    std::size_t height = 0;        // edges on the longest path down; 0 for one node or none
    std::size_t depth_sum = 0;     // the root's depth is 0
    std::size_t picture_bytes = 0; // what the sideways picture of the tree takes, exactly

    double mean_depth() const
    {
        return nodes == 0 ? 0.0 : static_cast<double>(depth_sum) / static_cast<double>(nodes);
    }
};

Survey survey(const Node* root);

#endif
