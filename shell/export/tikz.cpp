#include "export/tikz.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "export/layout.h"
#include "export/wrap.h"
#include "show/two_three_four.h"
#include "show/two_three_four_layout.h"

namespace rbshell {

namespace {

// A red node: lightly filled, a dashed outline, the tag R; a black node:
// filled black, its key in white, the tag B. An empty leaf: a small black
// square.
constexpr const char* STYLES =
    "[x=1cm, y=1cm,\n"
    "  rb node/.style={circle, minimum size=7mm, inner sep=1pt, font=\\small},\n"
    "  rb red/.style={rb node, draw=red!60!black, dashed, thick, fill=red!25},\n"
    "  rb black/.style={rb node, draw=black, thick, fill=black, text=white},\n"
    "  rb nil/.style={rectangle, fill=black, minimum size=2mm, inner sep=0pt},\n"
    "  rb tag/.style={font=\\scriptsize\\bfseries, text=black},\n"
    "  rb caption/.style={anchor=south west, align=left, font=\\small}]\n";

// A 2-3-4 node: a box of its keys; a red node under a red node, a node of
// its own, drawn as red nodes are. Set within a picture that draws the
// 2-3-4 trees, after the styles above.
constexpr const char* FOUR_STYLES =
    "\\tikzset{rb four/.style={rectangle, draw, thick, rounded corners=1pt, inner sep=3pt, "
    "font=\\small},\n"
    "  rb four lone/.style={rb four, draw=red!60!black, dashed, fill=red!25}}\n";

// Centimetres between neighbours in key order, and between levels.
double column_of(const Layout& layout)
{
    return std::max(0.9, 0.22 * static_cast<double>(layout.key_chars) + 0.5);
}
constexpr double ROW = 1.2;

std::string cm(double value)
{
    value = value == 0 ? 0.0 : value; // no "-0.00" for the root's row
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A key as TikZ sets it: a minus sign, not a hyphen.
std::string key_text(std::int32_t key)
{
    return key < 0 ? "$" + std::to_string(key) + "$" : std::to_string(key);
}

std::string coordinate(const Layout& layout, double x, std::size_t depth, double shift)
{
    return "(" + cm(shift + x * column_of(layout)) + "," + cm(-static_cast<double>(depth) * ROW) +
           ")";
}

// The nodes and leaves of one tree, `shift` cm to the right, their names
// headed with `prefix`, then its edges.
std::string tree_lines(const Layout& layout, const std::string& prefix, double shift)
{
    std::string text;
    for (std::size_t i = 0; i < layout.nodes.size(); ++i) {
        const PlacedNode& node = layout.nodes[i];
        text += "\\node[" + std::string(node.red ? "rb red" : "rb black") +
                ", label={[rb tag]45:" + (node.red ? "R" : "B") + "}] (" + prefix +
                std::to_string(i) + ") at " + coordinate(layout, node.x, node.depth, shift) + " {" +
                key_text(node.key) + "};\n";
    }
    for (std::size_t i = 0; i < layout.leaves.size(); ++i) {
        const PlacedLeaf& leaf = layout.leaves[i];
        text += "\\node[rb nil] (" + prefix + "nil" + std::to_string(i) + ") at " +
                coordinate(layout, leaf.x, leaf.depth, shift) + " {};\n";
    }
    const auto edge = [&prefix](std::int32_t parent, const std::string& child) {
        return "\\draw (" + prefix + std::to_string(parent) + ") -- (" + prefix + child + ");\n";
    };
    for (std::size_t i = 0; i < layout.nodes.size(); ++i) {
        if (layout.nodes[i].parent >= 0) {
            text += edge(layout.nodes[i].parent, std::to_string(i));
        }
    }
    for (std::size_t i = 0; i < layout.leaves.size(); ++i) {
        text += edge(layout.leaves[i].parent, "nil" + std::to_string(i));
    }
    return text;
}

// Centimetres a character of a 2-3-4 node's label takes, and between the
// 2-3-4 tree's levels.
constexpr double FOUR_CHAR = 0.2;
constexpr double FOUR_ROW = 1.0;
// A caption's character, roughly, and its line, at \small.
constexpr double CAPTION_CHAR_CM = 0.17;
constexpr double CAPTION_LINE_CM = 0.45;

// A 2-3-4 node, `at` among the boxes, at (x, -y) cm: a box of its keys.
std::string box_line(const FourBox& box, const std::string& name, double x, double y)
{
    std::string keys;
    for (const std::int32_t key : box.keys) {
        keys += (keys.empty() ? "" : " ") + key_text(key);
    }
    return "\\node[" + std::string(box.lone ? "rb four lone" : "rb four") + "] (" + name +
           ") at (" + cm(x) + "," + cm(-y) + ") {" + keys + "};\n";
}

std::string link_line(const std::string& prefix, std::size_t parent, std::int32_t child)
{
    return "\\draw (" + prefix + std::to_string(parent) + ".south) -- (" + prefix +
           std::to_string(child) + ".north);\n";
}

// The 2-3-4 tree the figure's tree stands for, under what the step is in
// 2-3-4 terms, its top `top` cm down and `shift` cm to the right, each box
// joined to the one above it; its names headed with `prefix`. Returns how
// wide it is, in cm.
double four_lines(const Figure& figure, const std::string& prefix, double shift, double top,
                  std::string& text)
{
    const FourLayout layout = layout_234(figure.shape, group_234(figure.shape, figure.extra));
    const std::string said = figure.four_text.empty() ? "as a 2-3-4 tree" : figure.four_text;
    const double width = std::max(6.0, static_cast<double>(layout.width) * FOUR_CHAR);
    // The caption's lines broken here, so that the boxes stand below them.
    const std::vector<std::string> lines =
        wrapped(said, static_cast<std::size_t>(width / CAPTION_CHAR_CM));
    std::string caption;
    for (const std::string& line : lines) {
        caption += (caption.empty() ? "" : "\\\\ ") + latex_escaped(line);
    }
    text += "\\node[rb caption, anchor=north west] at (" + cm(shift) + "," + cm(-top) + ") {" +
            caption + "};\n";
    top += CAPTION_LINE_CM * static_cast<double>(lines.size());
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        const FourBox& box = layout.boxes[i];
        const double centre = static_cast<double>(box.left) + static_cast<double>(box.width) / 2;
        const double y = top + 0.4 + static_cast<double>(box.level) * FOUR_ROW;
        text += box_line(box, prefix + std::to_string(i), shift + centre * FOUR_CHAR, y);
    }
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        for (const std::int32_t child : layout.boxes[i].children) {
            text += link_line(prefix, i, child);
        }
    }
    return static_cast<double>(layout.width) * FOUR_CHAR;
}

// A tree with its caption above it (when it has one), `shift` cm to the
// right, and below it, with `four`, its 2-3-4 tree; returns how wide it
// is, in cm.
double figure_lines(const Figure& figure, bool nil, bool four, const std::string& prefix,
                    double shift, std::string& text)
{
    const Layout layout = layout_of(figure.shape, nil);
    double width = std::max(4.0, layout.width * column_of(layout));
    const std::string caption = caption_of(figure);
    if (!caption.empty()) {
        text += "\\node[rb caption, text width=" + cm(std::max(6.0, width)) + "cm] at (" +
                cm(shift) + "," + cm(0.6) + ") {" + latex_escaped(caption) + "};\n";
    }
    if (layout.nodes.empty()) {
        text += "\\node[anchor=west] at (" + cm(shift) + ",0) {\\itshape (the tree is empty)};\n";
    }
    text += tree_lines(layout, prefix, shift);
    if (four) {
        const double top = static_cast<double>(layout.levels - 1) * ROW + 0.8;
        width = std::max(width, four_lines(figure, prefix + "f", shift, top, text));
    }
    return width;
}

std::string picture(const std::string& body, const std::string& what, bool four)
{
    return "% " + what + ": the picture starts here.\n\\begin{tikzpicture}" + STYLES +
           (four ? FOUR_STYLES : "") + body + "\\end{tikzpicture}\n% " + what +
           ": the picture ends here.\n";
}

} // namespace

std::string latex_escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\textbackslash{}";
            break;
        case '{':
        case '}':
        case '$':
        case '&':
        case '#':
        case '_':
        case '%':
            out += '\\';
            out += c;
            break;
        case '^':
            out += "\\^{}";
            break;
        case '~':
            out += "\\~{}";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string tikz_file(const Document& document)
{
    std::string text =
        "% Red-black trees drawn by red-black-shell's export. Each picture is a page\n"
        "% of its own; to put one in a document of your own, load tikz there\n"
        "% (\\usepackage{tikz}) and paste the picture, from \\begin{tikzpicture}\n"
        "% to \\end{tikzpicture}: it carries its own styles.\n"
        "\\documentclass[tikz, border=10pt]{standalone}\n\\begin{document}\n";
    if (document.steps) {
        std::size_t step = 0;
        for (const Figure& figure : document.figures) {
            std::string body;
            const bool four = four_drawn(document, figure);
            figure_lines(figure, document.nil, four, "n", 0, body);
            text += picture(body, "Step " + std::to_string(++step), four);
        }
    } else {
        std::string body;
        double shift = 0;
        for (std::size_t i = 0; i < document.figures.size(); ++i) {
            shift += figure_lines(document.figures[i], document.nil,
                                  four_drawn(document, document.figures[i]), i == 0 ? "v" : "t",
                                  shift, body) +
                     1.5;
        }
        text +=
            picture(body, document.figures.size() == 2 ? "The trees" : "The tree", document.four);
    }
    return text + "\\end{document}\n";
}

std::string tikz_picture(const Figure& figure, bool nil)
{
    Figure plain = figure;
    plain.heading.clear();
    plain.number = 0;
    std::string body;
    figure_lines(plain, nil, false, "n", 0, body);
    return "\\begin{tikzpicture}" + std::string(STYLES) + body + "\\end{tikzpicture}\n";
}

} // namespace rbshell
