#include "export/text.h"

#include <memory>
#include <sstream>
#include <vector>

#include "Printer.h"
#include "show/side_by_side.h"
#include "show/two_three_four_render.h"

namespace rbshell {

namespace {

// The picture of an empty tree in a step's place.
constexpr const char* EMPTY_TREE = "(the tree is empty)\n";

// With the 2-3-4 tree in view, a step the trace reads in 2-3-4 terms is
// followed by its words there, indented as the step's line, and the
// plain form of its 2-3-4 tree, as the trace has them.
std::string step_pictures(const Document& document)
{
    std::string text;
    for (const Figure& figure : document.figures) {
        if (figure.number == 1) {
            text += figure.heading + "\n";
        }
        const std::string indent(2 * static_cast<std::size_t>(figure.depth), ' ');
        text += indent + figure.text + "\n";
        const std::string picture = picture_of(figure.shape);
        text += picture.empty() ? EMPTY_TREE : picture;
        if (four_drawn(document, figure)) {
            text += indent + figure.four_text + "\n" +
                    text_234(figure.shape, group_234(figure.shape, figure.extra), {false, 0, 0});
        }
        text += "\n";
    }
    return text;
}

// The 2-3-4 trees under the pictures, as a change draws them with `view
// both`.
std::string trees_234_of(const Document& document, std::size_t width)
{
    const Shown shown =
        document.figures.size() == 2 ? Shown::both : alone(document.figures[0].tree);
    std::string text;
    for (const Figure& figure : document.figures) {
        text += tree_234(figure.tree, figure.shape, shown, width, true);
    }
    return text;
}

} // namespace

// The shape's nodes are linked as it says and drawn by the library's own
// printer, so the picture is print's.
std::string picture_of(const TreeShape& tree)
{
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.reserve(tree.nodes.size());
    for (const ShapeNode& node : tree.nodes) {
        nodes.push_back(std::make_unique<Node>(node.key));
        nodes.back()->set_color(node.red ? RED : BLACK);
    }
    const auto at = [&nodes](std::int32_t place) {
        return place < 0 ? nullptr : nodes[static_cast<std::size_t>(place)].get();
    };
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        nodes[i]->set_parent(at(tree.nodes[i].parent));
        nodes[i]->set_lchild(at(tree.nodes[i].left));
        nodes[i]->set_rchild(at(tree.nodes[i].right));
    }
    std::ostringstream picture;
    print_sideways(picture, at(tree.root));
    return picture.str();
}

std::string text_file(const Document& document, std::size_t width)
{
    if (document.steps) {
        return step_pictures(document);
    }
    if (document.figures.empty()) {
        return "";
    }
    const std::string pictures = document.figures.size() == 2
                                     ? side_by_side(picture_of(document.figures[0].shape),
                                                    picture_of(document.figures[1].shape), width)
                                     : picture_of(document.figures[0].shape);
    return document.four ? pictures + trees_234_of(document, width) : pictures;
}

} // namespace rbshell
