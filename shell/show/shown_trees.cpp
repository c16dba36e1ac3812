/*
 * Writes what the commands show of the variant, the textbook tree or both. A picture is printed by
 * the library and, if asked for, painted line by line; two pictures go through side_by_side, while
 * the check and node reports follow one another in the order of shown_trees. The size functions
 * add up picture_line_bytes against MAX_PICTURE_BYTES and so find the limits without drawing
 * anything.
 */
#include "show/shown_trees.h"

#include <ostream>
#include <sstream>

#include "Printer.h"
#include "Survey.h"
#include "core/shape.h"
#include "core/shell_limits.h"
#include "show/check_report.h"
#include "show/side_by_side.h"

namespace rbshell {

namespace {

constexpr std::string_view RED_ON = "\x1b[31m";
constexpr std::string_view COLOR_OFF = "\x1b[0m";

std::string picture_of(const TreeRoots& trees, TreeKind tree, bool color)
{
    std::ostringstream picture;
    print_sideways(picture, trees.of(tree));
    return color ? colored(picture.str()) : picture.str();
}

// "variant:\n", when both trees are shown.
std::string heading(Shown shown, TreeKind tree)
{
    return shown == Shown::both ? std::string(tree_name(tree)) + ":\n" : std::string();
}

} // namespace

std::string colored(std::string_view picture)
{
    std::string text;
    text.reserve(picture.size());
    while (!picture.empty()) {
        const std::size_t end = picture.find('\n');
        const std::string_view line = picture.substr(0, end);
        // The last blank parts the branches from the key, so only the key and its tag are painted:
        // in "    .——— 7(R)" the codes go round "7(R)". A line without a blank is copied as it is.
        const std::size_t key = line.rfind(' ');
        if (key != std::string_view::npos && line.size() > 3 &&
            line.substr(line.size() - 3) == "(R)") {
            text.append(line.substr(0, key + 1));
            text.append(RED_ON);
            text.append(line.substr(key + 1));
            text.append(COLOR_OFF);
        } else {
            text.append(line);
        }
        // A last line without a newline gets none here. The loop has to stop, because npos + 1
        // wraps to 0 and nothing would be removed from the picture.
        if (end == std::string_view::npos) {
            break;
        }
        text += '\n';
        picture.remove_prefix(end + 1);
    }
    return text;
}

// One tree's picture plain goes straight to `out`, as the library writes it.
void write_pictures(std::ostream& out, const TreeRoots& trees, Shown shown, const Drawing& drawing)
{
    if (shown == Shown::both) {
        // Both pictures are made in full first, as the layout depends on their widest lines. The
        // colour codes in them take no columns there.
        out << side_by_side(picture_of(trees, TreeKind::variant, drawing.color),
                            picture_of(trees, TreeKind::textbook, drawing.color), drawing.width);
        return;
    }
    const TreeKind tree = shown == Shown::variant ? TreeKind::variant : TreeKind::textbook;
    if (drawing.color) {
        out << picture_of(trees, tree, true);
    } else {
        print_sideways(out, trees.of(tree));
    }
}

// The most keys a tree can hold and still be drawn by print: every level
// full but the last, and every key one digit long, make the least picture.
std::size_t most_drawable_keys()
{
    std::size_t keys = 0;
    std::size_t bytes = 0;
    // Level `depth` has twice the keys of the one above it, and its lines are all the same length.
    // Say the limit were 100 bytes and the lines of the first levels 10, 20 and 30: the root takes
    // 10, the next two keys 40, and the 50 left hold one line of 30, which makes 4 keys.
    for (std::size_t depth = 0, level_keys = 1;; ++depth, level_keys *= 2) {
        const std::size_t line = picture_line_bytes(depth, 1);
        // The subtraction cannot wrap: a level is added to `bytes` only when all its lines fit in
        // what was left.
        const std::size_t fit = (MAX_PICTURE_BYTES - bytes) / line;
        if (fit < level_keys) {
            return keys + fit;
        }
        keys += level_keys;
        bytes += level_keys * line;
    }
}

// The most keys a path (one key a level) can hold and still be drawn by
// print, every key one digit long.
std::size_t tallest_drawable_path()
{
    std::size_t bytes = 0;
    std::size_t depth = 0;
    while (bytes + picture_line_bytes(depth, 1) <= MAX_PICTURE_BYTES) {
        bytes += picture_line_bytes(depth, 1);
        ++depth;
    }
    // The depth of the first line that does not fit is also the number of keys above it, as depths
    // count from 0.
    return depth;
}

// Only words the refusal; the size is not compared here, so the caller must have found it over the
// limit.
std::string picture_refusal(std::string_view whose, const Survey& found)
{
    return "print: " + std::string(whose) + " would take " + with_thousands(found.picture_bytes) +
           " bytes, over the " + in_mebibytes(MAX_PICTURE_BYTES) + " print draws (" +
           std::to_string(found.nodes) + " keys, height " + std::to_string(found.height) +
           "); nothing drawn: check and report K work at any size";
}

std::string check_text(const TreeRoots& trees, Shown shown)
{
    std::string text;
    for (const TreeKind tree : shown_trees(shown)) {
        text += heading(shown, tree) + check_report(shape_of(trees.of(tree)));
    }
    return text;
}

void write_reports(std::ostream& out, const TreeRoots& trees, Shown shown, std::int32_t key)
{
    for (const TreeKind tree : shown_trees(shown)) {
        out << heading(shown, tree);
        // Each tree is searched on its own, so a key missing from one still gets its report from
        // the other.
        const Node* node = find_key(trees.of(tree), key);
        if (node == nullptr) {
            out << "no node holds " << key << "\n";
        } else {
            node->print(out);
        }
    }
}

} // namespace rbshell
