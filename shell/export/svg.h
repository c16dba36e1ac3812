// The SVG format: a drawing that reads well printed in black and white. A
// node's colour shows three ways: a red node is lightly filled, with a
// dashed outline and the tag R; a black node is filled black, with a solid
// outline and the tag B. Every node's element carries data-key,
// data-color, data-parent (its parent's key, empty at the root) and
// data-side, so that a program can read the tree back; an empty leaf is a
// small black square, with data-parent and data-side but no data-key.

#ifndef RED_BLACK_SHELL_EXPORT_SVG_H
#define RED_BLACK_SHELL_EXPORT_SVG_H

#include <string>
#include <string_view>

#include "export/document.h"

namespace rbshell {

// The file: the trees side by side, or the steps one below the other, each
// drawing a group carrying data-tree (and for a step data-step, its place
// in the file from 1), headed by its caption.
std::string svg_file(const Document& document);

// One tree as an <svg> element of its own, its group carrying data-tree,
// for a page to hold inline; no caption.
std::string svg_element(const Figure& figure, bool nil);

// `text` as XML and HTML hold it: &, <, > and " written as entities.
std::string xml_escaped(std::string_view text);

} // namespace rbshell

#endif
