// The sideways picture of a tree: the root at the left margin, the right
// (greater) subtree above it and the left subtree below, one node a line,
// each line the trunks of the levels above the node, then its key and
// colour tag. Any tree of Nodes prints this way; RB::display is this
// printer on its own nodes.

#ifndef RED_BLACK_PRINTER_H
#define RED_BLACK_PRINTER_H

#include <cstddef>
#include <iosfwd>
#include <string>

#include "Node.h"

// One indentation level of a printed line. The trunks of the nodes on the
// path from the root to the node being printed form a chain through `outer`.
struct Trunk {
    Trunk* outer;
    std::string segment;
};

// Writes the segments of the chain, outermost first, with no newline.
void showTrunks(Trunk* trunk);
void showTrunks(std::ostream& out, const Trunk* trunk);

// Prints the subtree under `node` to `out`, one line a node, each line
// flushed as it is written. `outer` is the trunk of the level above (null
// for a whole tree) and `is_right` whether `node` is its parent's right
// child; the printer changes the segment of `outer` as the lines pass, as
// the recursive printer would. A whole tree: print_sideways(out, root).
void print_sideways(std::ostream& out, const Node* node, Trunk* outer = nullptr,
                    bool is_right = false);

// The bytes print_sideways writes for a whole tree, without drawing it:
// the picture of a node `depth` levels below the root whose key has
// `key_bytes` characters takes picture_line_bytes(depth, key_bytes).
std::size_t picture_line_bytes(std::size_t depth, std::size_t key_bytes);

#endif
