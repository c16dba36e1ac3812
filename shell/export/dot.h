// The DOT format, for Graphviz's dot: one graph for each tree, or for each
// step, in order. Each node is labelled with its key, red nodes filled one
// colour (with a dashed outline, for print) and black nodes another. Every
// node's two children are listed left first, an absent one held by an
// invisible placeholder (or, with the empty leaves, by a small black
// square), and the graph orders them as listed, with an unseen node
// between them straight below the parent: so dot lays every left child
// left of its parent and every right child right of it.

#ifndef RED_BLACK_SHELL_EXPORT_DOT_H
#define RED_BLACK_SHELL_EXPORT_DOT_H

#include <string>

#include "export/document.h"

namespace rbshell {

// Nodes are named by their place in key order, n0, n1, ...; placeholders
// p0, p1, ... and empty leaves nil0, nil1, ... in the order they are
// listed. A graph is named after its tree, or "step N".
std::string dot_file(const Document& document);

} // namespace rbshell

#endif
