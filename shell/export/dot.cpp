#include "export/dot.h"

#include <string_view>

#include "export/layout.h"
#include "show/two_three_four.h"
#include "show/two_three_four_layout.h"

namespace rbshell {

namespace {

constexpr const char* RED_FILL = "#f4b4b4";
constexpr const char* RED_LINE = "#a00000";

// A DOT string: quotes and backslashes escaped, so any caption is safe.
std::string quoted_id(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string node_line(const ShapeNode& node, std::size_t at)
{
    const std::string name = "n" + std::to_string(at);
    const std::string look =
        node.red ? std::string("fillcolor=\"") + RED_FILL + "\", color=\"" + RED_LINE +
                       "\", style=\"filled,dashed\", penwidth=2"
                 : std::string("fillcolor=\"black\", color=\"black\", fontcolor=\"white\"");
    return "  " + name + " [label=\"" + std::to_string(node.key) + "\", " + look + "];\n";
}

// The absent child of the node `parent`: a placeholder unseen, or an
// empty leaf drawn.
std::string absent_child(std::size_t parent, std::size_t absent, bool nil)
{
    const std::string name = (nil ? "nil" : "p") + std::to_string(absent);
    const std::string look = nil ? "shape=square, width=0.12, height=0.12, fixedsize=true, "
                                   "style=filled, fillcolor=black, label=\"\""
                                 : "style=invis, label=\"\"";
    return "  " + name + " [" + look + "];\n  n" + std::to_string(parent) + " -> " + name +
           (nil ? ";\n" : " [style=invis];\n");
}

// An unseen node between a node's two children, straight below it, which
// holds the node over the gap between them: so the left child is laid left
// of it and the right child right of it, whatever their subtrees.
std::string middle(std::size_t at)
{
    const std::string name = "m" + std::to_string(at);
    return "  " + name + " [style=invis, label=\"\", width=0.1];\n  n" + std::to_string(at) +
           " -> " + name + " [style=invis, weight=100];\n";
}

// The node's children, left first, with the unseen middle between them;
// an absent one stands in its place while the node has another child, or
// when the empty leaves are drawn.
std::string children(const TreeShape& tree, std::size_t at, bool nil, std::size_t& absent)
{
    const ShapeNode& node = tree.nodes[at];
    if (!nil && node.left < 0 && node.right < 0) {
        return "";
    }
    const auto child_line = [&](std::int32_t child) {
        return child >= 0 ? "  n" + std::to_string(at) + " -> n" + std::to_string(child) + ";\n"
                          : absent_child(at, absent++, nil);
    };
    const std::string left = child_line(node.left);
    return left + middle(at) + child_line(node.right);
}

std::string graph(const Figure& figure, const std::string& name, bool nil)
{
    std::string text = "digraph " + quoted_id(name) + " {\n";
    const std::string caption = caption_of(figure);
    if (!caption.empty()) {
        text += "  label=" + quoted_id(caption) + ";\n  labelloc=t;\n  labeljust=l;\n";
    }
    text += "  ordering=out;\n  node [shape=circle, style=filled, fontname=\"Helvetica\"];\n"
            "  edge [arrowhead=none];\n";
    if (figure.shape.nodes.empty()) {
        text += "  empty [shape=plaintext, style=\"\", label=\"(the tree is empty)\"];\n";
    }
    std::size_t absent = 0;
    for (std::size_t i = 0; i < figure.shape.nodes.size(); ++i) {
        text += node_line(figure.shape.nodes[i], i);
        text += children(figure.shape, i, nil, absent);
    }
    return text + "}\n";
}

// A 2-3-4 node, `at` among the boxes: a record of its keys, left to right.
std::string record_line(const FourBox& box, std::size_t at)
{
    std::string label;
    for (const std::int32_t key : box.keys) {
        label += (label.empty() ? "" : "|") + std::to_string(key);
    }
    std::string line = "  b" + std::to_string(at) + " [label=\"" + label + "\"";
    if (box.lone) {
        line += std::string(", style=\"filled,dashed\", fillcolor=\"") + RED_FILL + "\", color=\"" +
                RED_LINE + "\"";
    }
    return line + "];\n";
}

std::string link_line(std::size_t parent, std::int32_t child)
{
    return "  b" + std::to_string(parent) + " -> b" + std::to_string(child) + ";\n";
}

// The 2-3-4 tree the figure's tree stands for, a graph of its own under
// what the step is in 2-3-4 terms: each node a record of its keys (none
// for the empty node the extra black sits on), its children in order below
// it (ordering=out keeps them so); a red node under a red node, a node of
// its own, drawn as red nodes are.
std::string graph_234(const Figure& figure, const std::string& name)
{
    const FourLayout layout = layout_234(figure.shape, group_234(figure.shape, figure.extra));
    const std::string label = figure.four_text.empty() ? "as a 2-3-4 tree" : figure.four_text;
    std::string text = "digraph " + quoted_id(name + ", as a 2-3-4 tree") +
                       " {\n  label=" + quoted_id(label) +
                       ";\n  labelloc=t;\n  labeljust=l;\n"
                       "  ordering=out;\n  node [shape=record, fontname=\"Helvetica\"];\n"
                       "  edge [arrowhead=none];\n";
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        text += record_line(layout.boxes[i], i);
    }
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        for (const std::int32_t child : layout.boxes[i].children) {
            text += link_line(i, child);
        }
    }
    return text + "}\n";
}

} // namespace

std::string dot_file(const Document& document)
{
    std::string text;
    std::size_t step = 0;
    for (const Figure& figure : document.figures) {
        const std::string name =
            document.steps ? "step " + std::to_string(++step) : std::string(tree_name(figure.tree));
        text += graph(figure, name, document.nil);
        if (four_drawn(document, figure)) {
            text += graph_234(figure, name);
        }
    }
    return text;
}

} // namespace rbshell
