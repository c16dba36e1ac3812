#include "show/marked_picture.h"

#include <cstddef>
#include <memory>
#include <sstream>

#include "Printer.h"
#include "Red-Black.h"
#include "core/tree_copy.h"
#include "show/shown_trees.h"

namespace rbshell {

std::string mark_text(PictureMark::Kind kind)
{
    switch (kind) {
    case PictureMark::Kind::asked:
        return " <- here";
    case PictureMark::Kind::extra_black:
        return " <- the extra black sits here";
    case PictureMark::Kind::extra_black_left:
        return " <- the extra black sits on its empty left place";
    case PictureMark::Kind::extra_black_right:
        break;
    }
    return " <- the extra black sits on its empty right place";
}

// The shape made a tree again, for the printer; the picture has a line for
// each node, from the greatest key down, so the node at position p is on
// line n - 1 - p.
std::string marked_picture(const TreeShape& tree, const std::vector<PictureMark>& marks, bool color)
{
    const std::unique_ptr<RB> made = tree_of<RB>(copy_of(tree));
    std::ostringstream printed;
    print_sideways(printed, made->get_root());
    const std::size_t count = tree.nodes.size();
    std::vector<std::string> suffix(count);
    for (const PictureMark& mark : marks) {
        if (mark.position >= 0 && static_cast<std::size_t>(mark.position) < count) {
            suffix[count - 1 - static_cast<std::size_t>(mark.position)] += mark_text(mark.kind);
        }
    }
    const std::string picture = printed.str();
    std::string text;
    std::size_t line = 0;
    for (std::size_t start = 0; start < picture.size(); ++line) {
        const std::size_t end = picture.find('\n', start);
        const std::string row = picture.substr(start, end - start) + "\n";
        text += color ? colored(row) : row;
        if (line < count) {
            text.insert(text.size() - 1, suffix[line]);
        }
        start = end + 1;
    }
    return text;
}

} // namespace rbshell
