/*
 * Writes figures as SVG text, either a whole document in one file or one figure as an element by
 * itself. Each figure is first built as a box at the origin: its caption, then its tree, then its
 * 2-3-4 tree if wanted, each starting at the height where the one before it ended. The file then
 * moves the finished boxes into place with translations, and its head is written last, when the
 * total size is known. The size a drawing reports and the marks it writes come from the same
 * constants, so a change to one must be matched in the other.
 */
#include "export/svg.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "export/layout.h"
#include "export/wrap.h"
#include "show/two_three_four.h"
#include "show/two_three_four_layout.h"

namespace rbshell {

namespace {

constexpr double MARGIN = 10;
constexpr double GAP = 24;              // between drawings
constexpr double CAPTION_LINE = 17;     // a caption line's height
constexpr double CAPTION_CHAR = 6.6;    // a caption character's width, roughly, at 13px
constexpr std::size_t CAPTION_MIN = 60; // characters a caption line may take, at the least
constexpr double LEAF = 8;              // an empty leaf's side
// Both kinds of drawing take these two colours, so a red node looks alike in the tree and in the
// 2-3-4 tree.
constexpr const char* RED_FILL = "#f4b4b4";
constexpr const char* RED_LINE = "#a00000";

// How large a tree's nodes are drawn: wide enough for the longest key.
struct Metrics {
    double radius;
    double column; // from one node to the next in key order
    double row;    // from one level to the next
};

// A key of one character gets the least radius, 14, with columns of 40 (48 with empty leaves) and
// rows of 56. A key of 11 characters gets 3.8 * 11 + 7 = 48.8, columns of 109.6 and rows of 123.6.
// A column is wider than a circle, so neighbours in key order do not touch.
Metrics metrics_of(const Layout& layout, bool nil)
{
    const double radius = std::max(14.0, 3.8 * static_cast<double>(layout.key_chars) + 7);
    return {radius, 2 * radius + (nil ? 20 : 12), std::max(56.0, 2 * radius + 26)};
}

// One decimal is kept, and a closing ".0" is cut off to shorten the file: 24 is written "24",
// 20.55 keeps one digit after the point.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string shown = text;
    if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0) {
        shown.resize(shown.size() - 2);
    }
    return shown;
}

// A drawing at the origin, with its size.
struct Box {
    double width = 0;
    double height = 0;
    std::string body;
};

struct Point {
    double x;
    double y;
};

class TreeDrawing {
public:
    TreeDrawing(const Layout& layout, bool nil) : layout(layout), size(metrics_of(layout, nil)) {}

    // The 16 is the 8 that at() adds on the left and the same again on the right. Three nodes with
    // columns of 40 take 120 + 20 + 16 = 156.
    double width() const { return layout.width * size.column + 2 * MARGIN + 16; }
    double height() const
    {
        // The number of levels is unsigned, so it must be at least 1 here or the subtraction wraps
        // round; figure_box asks for the height only when the tree has a node. Three levels at
        // radius 14 take 2 * 56 + 28 + 20 = 160.
        return static_cast<double>(layout.levels - 1) * size.row + 2 * size.radius + 2 * MARGIN;
    }
    // Edges first, so that the nodes lie over them; then leaves and nodes.
    std::string body(double top) const
    {
        std::string text;
        for (const PlacedNode& node : layout.nodes) {
            if (node.parent >= 0) {
                text += edge(at(node.x, node.depth, top), parent_at(parent_of(node.parent), top));
            }
        }
        // A leaf always has a parent, since an empty tree is given none, so no test for -1 is
        // needed as it is for the root above.
        for (const PlacedLeaf& leaf : layout.leaves) {
            text += edge(at(leaf.x, leaf.depth, top), parent_at(parent_of(leaf.parent), top));
        }
        for (const PlacedLeaf& leaf : layout.leaves) {
            text += leaf_element(leaf, top);
        }
        for (const PlacedNode& node : layout.nodes) {
            text += node_element(node, top);
        }
        return text;
    }

private:
    Point at(double x, std::size_t depth, double top) const
    {
        // The radius is added so that the root's circle, not its centre, starts a margin below
        // `top`. Nodes, leaves and edges all get their places from here, which keeps the lines
        // ending at the centres.
        return {MARGIN + 8 + x * size.column,
                top + MARGIN + size.radius + static_cast<double>(depth) * size.row};
    }
    Point parent_at(const PlacedNode& node, double top) const
    {
        return at(node.x, node.depth, top);
    }
    const PlacedNode& parent_of(std::int32_t parent) const
    {
        return layout.nodes[static_cast<std::size_t>(parent)];
    }
    static std::string edge(Point child, Point parent)
    {
        return "<line x1=\"" + number(parent.x) + "\" y1=\"" + number(parent.y) + "\" x2=\"" +
               number(child.x) + "\" y2=\"" + number(child.y) +
               "\" stroke=\"#000\" stroke-width=\"1.5\"/>\n";
    }
    std::string parent_key(std::int32_t parent) const
    {
        // The root's parent is written as an empty string, which cannot be mistaken for a key, as
        // 0 or -1 could be.
        return parent < 0 ? std::string()
                          : std::to_string(layout.nodes[static_cast<std::size_t>(parent)].key);
    }
    std::string leaf_element(const PlacedLeaf& leaf, double top) const
    {
        const Point centre = at(leaf.x, leaf.depth, top);
        return "<rect class=\"nil\" data-parent=\"" + parent_key(leaf.parent) + "\" data-side=\"" +
               std::string(side_name(leaf.side)) + "\" x=\"" + number(centre.x - LEAF / 2) +
               "\" y=\"" + number(centre.y - LEAF / 2) + "\" width=\"" + number(LEAF) +
               "\" height=\"" + number(LEAF) + "\" fill=\"#000\"/>\n";
    }
    std::string node_element(const PlacedNode& node, double top) const
    {
        // The group is moved to the node's centre, so the circle and both texts inside it are
        // placed relative to that point. The key's baseline lies 4.5 below the centre to make the
        // digits look centred.
        const Point centre = at(node.x, node.depth, top);
        const std::string r = number(size.radius);
        // The colours are plain character pointers, so the first piece must be a std::string for
        // the + to join them.
        const std::string outline = node.red ? std::string(" fill=\"") + RED_FILL + "\" stroke=\"" +
                                                   RED_LINE +
                                                   "\" stroke-width=\"2\" stroke-dasharray=\"4 2\""
                                             : " fill=\"#000\" stroke=\"#000\" stroke-width=\"2\"";
        // The letter R or B stands up and to the right, just outside the circle: at radius 14 it
        // is 12.5 both ways, about 17.7 from the centre.
        const std::string tag_at = number(size.radius * 0.75 + 2);
        return "<g class=\"node\" data-key=\"" + std::to_string(node.key) + "\" data-color=\"" +
               (node.red ? "red" : "black") + "\" data-parent=\"" + parent_key(node.parent) +
               "\" data-side=\"" + std::string(side_name(node.side)) + "\" transform=\"translate(" +
               number(centre.x) + "," + number(centre.y) + ")\">" + "<circle r=\"" + r + "\"" +
               outline + "/>" + "<text y=\"4.5\" text-anchor=\"middle\" font-size=\"13\" fill=\"" +
               (node.red ? "#000" : "#fff") + "\">" + std::to_string(node.key) + "</text>" +
               "<text x=\"" + tag_at + "\" y=\"-" + tag_at +
               "\" font-size=\"10\" font-weight=\"bold\" fill=\"#000\">" + (node.red ? "R" : "B") +
               "</text></g>\n";
    }

    // Only a reference is held, so the layout must outlive the drawing; figure_box keeps both as
    // locals, the layout declared first.
    const Layout& layout;
    Metrics size;
};

// The 2-3-4 tree a tree stands for, drawn from its layout's boxes under
// its caption: each node a box holding its label ("[20 40 60]"; "[5]*" for
// a red node under a red node; "[]" for the empty node the extra black
// sits on), a level a row, each box joined to the one above it. A box's
// element carries data-keys (its keys, a space apart), data-level (the
// root's is 0), data-box (its place among the boxes, level by level from
// the root, each level from the left) and data-above (the data-box of the
// box above it, empty at the root), so that the drawing can be read back.
class FourDrawing {
public:
    FourDrawing(const TreeShape& tree, const ExtraBlack& extra, std::vector<std::string> caption)
        : layout(layout_234(tree, group_234(tree, extra))), caption(std::move(caption))
    {
    }

    double width() const
    {
        double widest = static_cast<double>(layout.width) * CHAR + 2 * MARGIN;
        for (const std::string& line : caption) {
            // The caption's width is an estimate from its length in bytes, so a character of
            // several bytes is given more room than it needs.
            widest = std::max(widest, 2 * MARGIN + CAPTION_CHAR * static_cast<double>(line.size()));
        }
        return widest;
    }
    double height() const
    {
        // The last level needs only a box's height, so the space below it is taken off again. One
        // caption line and two levels take 17 + 96 - 24 + 10 = 99.
        return captions_height() + static_cast<double>(levels()) * ROW - (ROW - HEIGHT) + MARGIN;
    }
    // The caption, then the links, so that the boxes lie over them.
    std::string body(double top) const
    {
        std::string text = "<g class=\"two-three-four\">\n";
        double line_top = top;
        for (const std::string& line : caption) {
            line_top += CAPTION_LINE;
            text += caption_line(line, line_top);
        }
        // The 4 sets the boxes a little apart from the caption. height() does not count it, so it
        // comes out of the bottom margin, leaving 6 of the 10.
        const double boxes_top = top + captions_height() + 4;
        for (const FourBox& box : layout.boxes) {
            if (box.parent >= 0) {
                text += link(layout.boxes[static_cast<std::size_t>(box.parent)], box, boxes_top);
            }
        }
        for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
            text += box_element(i, layout.boxes[i], boxes_top);
        }
        return text + "</g>\n";
    }

private:
    static constexpr double CHAR = 8;    // a label character's width, monospace at 13px
    static constexpr double ROW = 48;    // from one level's boxes to the next's
    static constexpr double HEIGHT = 24; // a box's height

    double captions_height() const { return CAPTION_LINE * static_cast<double>(caption.size()); }
    std::size_t levels() const
    {
        std::size_t count = 0;
        for (const FourBox& box : layout.boxes) {
            count = std::max(count, box.level + 1);
        }
        return count;
    }
    static double left_x(const FourBox& box)
    {
        // The layout measures boxes in characters, and CHAR turns them into pixels; the labels are
        // monospace so that this holds for each of them.
        return MARGIN + static_cast<double>(box.left) * CHAR;
    }
    static double centre_x(const FourBox& box)
    {
        return left_x(box) + static_cast<double>(box.width) * CHAR / 2;
    }
    static double y_of(const FourBox& box, double top)
    {
        return top + static_cast<double>(box.level) * ROW;
    }
    static std::string caption_line(const std::string& line, double bottom)
    {
        return "<text x=\"" + number(MARGIN) + "\" y=\"" + number(bottom - 4) +
               "\" font-size=\"13\">" + xml_escaped(line) + "</text>\n";
    }
    static std::string link(const FourBox& above, const FourBox& box, double top)
    {
        // The line runs from the middle of the upper box's bottom edge to the middle of the lower
        // box's top edge.
        return "<line x1=\"" + number(centre_x(above)) + "\" y1=\"" +
               number(y_of(above, top) + HEIGHT) + "\" x2=\"" + number(centre_x(box)) + "\" y2=\"" +
               number(y_of(box, top)) + "\" stroke=\"#000\" stroke-width=\"1.5\"/>\n";
    }
    static std::string keys_text(const std::vector<std::int32_t>& keys)
    {
        std::string text;
        for (const std::int32_t key : keys) {
            // The space goes before each key but the first, so no keys give an empty string and
            // 20, 40, 60 give "20 40 60".
            text += (text.empty() ? "" : " ") + std::to_string(key);
        }
        return text;
    }
    static std::string box_element(std::size_t at, const FourBox& box, double top)
    {
        const std::string above = box.parent < 0 ? std::string() : std::to_string(box.parent);
        const std::string look = box.lone ? std::string(" fill=\"") + RED_FILL + "\" stroke=\"" +
                                                RED_LINE + "\" stroke-dasharray=\"4 2\""
                                          : " fill=\"#fff\" stroke=\"#000\"";
        const double y = y_of(box, top);
        // The rectangle reaches 3 beyond the label on each side: a box 10 characters wide is drawn
        // 86 wide. `at` must be the box's index in the layout, since data-above of the boxes below
        // it refers to that index.
        return "<g class=\"four\" data-keys=\"" + keys_text(box.keys) + "\" data-level=\"" +
               std::to_string(box.level) + "\" data-box=\"" + std::to_string(at) +
               "\" data-above=\"" + above + "\"><rect x=\"" + number(left_x(box) - 3) + "\" y=\"" +
               number(y) + "\" width=\"" + number(static_cast<double>(box.width) * CHAR + 6) +
               "\" height=\"" + number(HEIGHT) + "\" rx=\"3\"" + look +
               " stroke-width=\"1.5\"/><text x=\"" + number(centre_x(box)) + "\" y=\"" +
               number(y + HEIGHT / 2 + 4.5) +
               "\" text-anchor=\"middle\" font-family=\"monospace\" font-size=\"13\">" +
               xml_escaped(box.label) + "</text></g>\n";
    }

    FourLayout layout;
    std::vector<std::string> caption;
};

std::string figure_attributes(const Figure& figure, std::size_t step)
{
    std::string text = " data-tree=\"" + std::string(tree_name(figure.tree)) + "\"";
    if (step > 0) {
        text += " data-step=\"" + std::to_string(step) + "\"";
    }
    return text;
}

// A figure, its caption above its tree, in a group, with its 2-3-4 tree
// below it if `four`; `step` is its place in the file, from 1, or 0 for a
// tree.
Box figure_box(const Figure& figure, bool nil, bool four, std::size_t step)
{
    const Layout layout = layout_of(figure.shape, nil);
    const TreeDrawing tree(layout, nil);
    const bool empty = layout.nodes.empty();
    // An empty tree has no levels to measure, so it is given a fixed width and a line of text
    // instead of a drawing.
    const double tree_width = empty ? 200 : tree.width();
    // The caption may run as wide as the tree but is never squeezed below 60 characters: a tree
    // 156 wide has room for 20 and gets 60, one 836 wide gets 123.
    const std::size_t room =
        std::max(CAPTION_MIN, static_cast<std::size_t>((tree_width - 2 * MARGIN) / CAPTION_CHAR));
    const std::string caption = caption_of(figure);
    const std::vector<std::string> lines =
        caption.empty() ? std::vector<std::string>() : wrapped(caption, room);
    Box box;
    box.body = "<g" + figure_attributes(figure, step) + ">\n";
    double top = 0;
    for (const std::string& line : lines) {
        // The height is raised before the line is written because the y of an SVG text is its
        // baseline. After the loop `top` is where the tree begins.
        top += CAPTION_LINE;
        box.body += "<text x=\"" + number(MARGIN) + "\" y=\"" + number(top) +
                    "\" font-size=\"13\">" + xml_escaped(line) + "</text>\n";
    }
    // A caption can be wider than its tree: 60 characters need 20 + 396 = 416 beside a tree of
    // 156. Without this the next figure would lie over the text.
    double widest = tree_width;
    for (const std::string& line : lines) {
        widest = std::max(widest, 2 * MARGIN + CAPTION_CHAR * static_cast<double>(line.size()));
    }
    if (empty) {
        box.body += "<text x=\"" + number(MARGIN) + "\" y=\"" + number(top + 24) +
                    "\" font-size=\"13\" font-style=\"italic\">(the tree is empty)</text>\n";
        box.height = top + 34;
    } else {
        box.body += tree.body(top);
        box.height = top + tree.height();
    }
    if (four) {
        const std::string said = figure.four_text.empty() ? "as a 2-3-4 tree" : figure.four_text;
        const FourDrawing drawing(figure.shape, figure.extra, wrapped(said, room));
        // The body has to be made before the height grows, since the old height is where this
        // drawing starts.
        box.body += drawing.body(box.height);
        box.height += drawing.height();
        widest = std::max(widest, drawing.width());
    }
    box.body += "</g>\n";
    box.width = widest;
    return box;
}

std::string svg_head(double width, double height)
{
    const std::string w = number(width);
    const std::string h = number(height);
    // The viewBox repeats the width and height, so one unit of the drawing is one pixel at its
    // natural size.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"sans-serif\">\n";
}

} // namespace

std::string xml_escaped(std::string_view text)
{
    // Other bytes pass unchanged, so UTF-8 text stays whole. A single quote passes too, so an
    // attribute holding the result must use double quotes. Text must go through here once only, as
    // a second pass would escape the first one's ampersands.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The trees side by side; the steps one below the other.
std::string svg_file(const Document& document)
{
    std::string body;
    double width = 0;
    double height = 0;
    std::size_t step = 0;
    for (const Figure& figure : document.figures) {
        // Only steps are counted, from 1; the 0 given for trees leaves data-step out.
        const Box box = figure_box(figure, document.nil, four_drawn(document, figure),
                                   document.steps ? ++step : 0);
        // An empty body marks the first figure, which gets no gap before it. For trees 156 and 196
        // wide, the second starts at 156 + 24 = 180 and the width becomes 376. Steps do the same
        // downwards, so x and y must be worked out before the totals below are updated.
        const double x = document.steps || body.empty() ? 0 : width + GAP;
        const double y = document.steps && !body.empty() ? height + GAP : 0;
        body += "<g transform=\"translate(" + number(x) + "," + number(y) + ")\">\n" + box.body +
                "</g>\n";
        width = document.steps ? std::max(width, box.width) : x + box.width;
        height = document.steps ? y + box.height : std::max(height, box.height);
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg_head(width, height) +
           "<title>Red-black tree" + std::string(document.steps ? ", step by step" : "") +
           "</title>\n" + body + "</svg>\n";
}

std::string svg_element(const Figure& figure, bool nil)
{
    // The heading and number are cleared in a copy, so the caller's figure keeps them. The element
    // has no XML declaration or title, no data-step and no 2-3-4 tree.
    Figure plain = figure;
    plain.heading.clear();
    plain.number = 0;
    const Box box = figure_box(plain, nil, false, 0);
    return svg_head(box.width, box.height) + box.body + "</svg>\n";
}

} // namespace rbshell
