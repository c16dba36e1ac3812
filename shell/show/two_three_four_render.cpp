/*
 * Writes a 2-3-4 grouping, and the meaning of a step in 2-3-4 terms, as terminal text. For a tree,
 * tree_234 makes the grouping and text_234 writes it level by level, adds a drawing when there is
 * room, and ends with notes on what keeps it from being a 2-3-4 tree. The drawing is filled in
 * cell by cell from the layout's columns. For a step, meaning_text hands a Meaning to move_text,
 * which picks a sentence by the move; the fields of the Meaning play different parts from one move
 * to another.
 */
#include "show/two_three_four_render.h"

#include <algorithm>

#include "show/check_report.h"

namespace rbshell {

namespace {

// The links between two levels are drawn in these, each one column wide.
constexpr std::string_view BAR = "─";
constexpr std::string_view DOWN = "│";
constexpr std::string_view FIRST = "┌";
constexpr std::string_view LAST = "┐";
constexpr std::string_view CHILD = "┬";
constexpr std::string_view UP = "┴";
constexpr std::string_view UP_LEFT = "└";
constexpr std::string_view UP_RIGHT = "┘";
constexpr std::string_view CROSS = "┼";
constexpr std::string_view CROSS_LEFT = "├";
constexpr std::string_view CROSS_RIGHT = "┤";

// A line of the drawing, a cell a column, written out without the blanks
// at its end.
using Cells = std::vector<std::string_view>;

// A cell is a string rather than a char because the line-drawing signs take several bytes each in
// UTF-8. Blanks are recognised by comparing with " ", so unused cells must be filled with exactly
// that.
std::string line_of(const Cells& cells)
{
    std::size_t end = cells.size();
    while (end > 0 && cells[end - 1] == " ") {
        --end;
    }
    std::string line;
    for (std::size_t i = 0; i < end; ++i) {
        line += cells[i];
    }
    return line + "\n";
}

// The link from a box down to the boxes below it, on `cells`: a bar from
// the leftmost to the rightmost of its centre and theirs, each of them
// marked where it meets the bar.
void draw_links(Cells& cells, const FourLayout& layout, const FourBox& box)
{
    // The range starts at the box's own centre, so the bar reaches the box even when its children
    // all lie to one side.
    const std::size_t up = box.centre();
    std::size_t low = up;
    std::size_t high = up;
    for (const std::int32_t child : box.children) {
        const std::size_t at = layout.boxes[static_cast<std::size_t>(child)].centre();
        low = std::min(low, at);
        high = std::max(high, at);
    }
    // The plain bar goes down first and the marks are written over it; the other way round the bar
    // would wipe them out.
    for (std::size_t column = low; column <= high; ++column) {
        cells[column] = BAR;
    }
    bool up_is_child = false;
    for (const std::int32_t child : box.children) {
        const std::size_t at = layout.boxes[static_cast<std::size_t>(child)].centre();
        up_is_child = up_is_child || at == up;
        // With the box's centre at 5 and children at 1 and 8, the ends become "┌" and "┐" and
        // column 5 gets "┴" below. If low equals high, the child is straight below and a plain
        // stroke does.
        cells[at] = low == high ? DOWN : at == low ? FIRST : at == high ? LAST : CHILD;
    }
    // A child in the box's own column has just been marked there, so that cell needs a sign that
    // joins upward as well as downward.
    if (up_is_child) {
        cells[up] = low == high ? DOWN : up == low ? CROSS_LEFT : up == high ? CROSS_RIGHT : CROSS;
    } else {
        // Rounding can put a lone child one column off: a box four columns wide over one of five
        // has centres 1 and 2, drawn "└┐".
        cells[up] = up == low ? UP_LEFT : up == high ? UP_RIGHT : UP;
    }
}

std::string keys_text(const Keys& keys)
{
    std::string text = "[";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text += (i == 0 ? "" : " ") + std::to_string(keys[i]);
    }
    return text + "]";
}

// "the 4-node [10 20 30]", "the 3-node [5 10]", "the node [7]".
std::string named(const Keys& keys)
{
    // Only two or three keys give a numbered name; one key, none, or more than three gives plain
    // "node".
    const std::size_t size = keys.size();
    const std::string kind = size >= 2 && size <= 3 ? std::to_string(size + 1) + "-node " : "node ";
    return "the " + kind + keys_text(keys);
}

std::string key(std::int32_t value) { return std::to_string(value); }

std::string joins_text(const Meaning& m)
{
    // `from` is the leaf before the key came and `to` after it. A key that does not hang ends the
    // matter; for one that hangs, `too_full` tells a split to come from a turn to come. In the
    // last text the count adds the new key: from [5 10] the leaf "now holds 3 keys".
    const std::string into = key(m.key) + " goes into the leaf " + keys_text(m.from);
    if (!m.hangs) {
        return into + ", now " + keys_text(m.to);
    }
    if (m.too_full) {
        return into + ", a 4-node, which is too full now: it splits next";
    }
    return into + ", which now holds " + std::to_string(m.from.size() + 1) + " keys, but " +
           key(m.key) + " hangs under a red key: the node turns next";
}

std::string split_text(const Meaning& m)
{
    // With [10 20 30] and middle key 20 as a new root, the text says 20 goes up and, given the
    // halves, that [10] and [30] stand apart. A new root is tested first, as there is then no node
    // above to join or hang from.
    std::string text = named(m.from) + " splits: its middle key " + key(m.key) + " goes up ";
    if (m.new_root) {
        text += "as a new root, and the 2-3-4 tree grows a level";
    } else if (m.hangs) {
        text += "into the node above, where it hangs under a red key, a node of its own: the "
                "pass goes on from " +
                key(m.key);
    } else {
        text += "into the node above, now " + keys_text(m.to);
    }
    return text + "; " + keys_text(m.left) + " and " + keys_text(m.right) + " stand apart";
}

// The keys of `to` that `from` lacks: those that joined it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the node before, then after.
Keys joined(const Keys& from, const Keys& to)
{
    // Works on a copy and strikes out one match for each key found, so repeated keys are counted:
    // from [10 20] to [10 20 30] gives [30], and from [5] to [5 5] gives [5].
    Keys left = from;
    Keys come;
    for (const std::int32_t one : to) {
        const auto had = std::find(left.begin(), left.end(), one);
        if (had == left.end()) {
            come.push_back(one);
        } else {
            left.erase(had);
        }
    }
    return come;
}

std::string listed(const Keys& keys)
{
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Testing for the first key before the last keeps " and " away from a single key: "1",
        // then "1 and 2", then "1, 2 and 3".
        text += (i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ") + key(keys[i]);
    }
    return text;
}

std::string turned_text(const Meaning& m)
{
    std::string text = named(m.from) + " turns so that " + key(m.key) + " heads it";
    // Keys that joined from below are told first. Failing those, the new keys are shown only if
    // the node's list differs, and a turn that keeps the same keys ends after the first clause.
    const Keys come = joined(m.from, m.to);
    if (!come.empty()) {
        text += ", and " + listed(come) + ", which hung below, " +
                (come.size() == 1 ? "joins" : "join") + " it: now " + keys_text(m.to);
    } else if (m.to != m.from) {
        text += ": now " + keys_text(m.to);
    }
    return text;
}

std::string borrowed_text(const Meaning& m)
{
    // `from` is the sibling before the move and `left` the same sibling after it. With sibling [10
    // 20] and 30 in the parent, 20 goes up, 30 comes down and the sibling keeps [10].
    return "a key borrowed from the sibling " + keys_text(m.from) +
           " through the parent: " + key(m.key) + " goes up into the parent's node, now " +
           keys_text(m.parent) + ", and the parent's " + key(m.other) +
           " comes down into the empty node, now " + keys_text(m.to) + "; the sibling keeps " +
           keys_text(m.left);
}

std::string merged_text(const Meaning& m)
{
    std::string text = "the empty node and its sibling " + keys_text(m.from) +
                       " merge with the parent's key " + key(m.other) + ": " + keys_text(m.to);
    // `empty` speaks of the parent's node here, not of the node that was merged. It is tested
    // first because the extra black then still has to be dealt with a level up.
    if (m.empty) {
        return text + "; the parent's node is now empty: the extra black moves up to it";
    }
    return text +
           (m.parent.empty() ? std::string() : "; the parent's node is now " + keys_text(m.parent));
}

std::string leaves_text(const Meaning& m)
{
    // With a successor, the key removed and the key that leaves a node differ: `key` goes from the
    // tree, but it is the node of `other` that shrinks, and `from` is that node.
    const std::string who =
        m.successor ? key(m.key) + " gives way to its successor " + key(m.other) + ", which leaves "
                    : key(m.key) + " leaves ";
    std::string text = who + named(m.from);
    if (m.empty) {
        return text + ", which is now empty: the extra black sits there";
    }
    if (m.gone) {
        return text + ", which is gone: nothing takes its place";
    }
    return text + ", now " + keys_text(m.to);
}

std::string move_text(const Meaning& m)
{
    // Half a move is told before the kind is looked at, so `move` has no say in the text until the
    // second step completes it.
    if (m.half) {
        return "this step and the next make one move, shown after the next";
    }
    switch (m.move) {
    case FourMove::first_key:
        return key(m.key) + " is the only key: the root " + keys_text(m.to);
    case FourMove::joins:
        return joins_text(m);
    case FourMove::split:
        return split_text(m);
    case FourMove::turned:
        return turned_text(m);
    case FourMove::swapped:
        return key(m.key) + " and " + key(m.other) + " change places: " + key(m.key) +
               " is in the node " + keys_text(m.to) + ", and " + key(m.other) + " hangs below it";
    case FourMove::borrowed:
        return borrowed_text(m);
    case FourMove::merged:
        return merged_text(m);
    case FourMove::leaves:
        return leaves_text(m);
    case FourMove::root_dropped:
        return "the empty root is dropped: the 2-3-4 tree is a level shorter";
    case FourMove::unchanged:
        return "the 2-3-4 tree is unchanged";
    case FourMove::regrouped:
        // Without keys in `from` there is no single node to compare before and after, so only the
        // change itself is told.
        return m.from.empty() ? std::string("the grouping changes")
                              : "the node " + keys_text(m.from) + " becomes " + keys_text(m.to) +
                                    ": no 2-3-4 move does this";
    // No move leads to an empty text, which meaning_text passes on as it is.
    case FourMove::none:
        break;
    }
    return {};
}

} // namespace

std::string plain_234(const TreeShape& tree, const Grouping& grouping)
{
    std::string text;
    for (std::size_t level = 0; level < grouping.levels(); ++level) {
        for (std::size_t i = grouping.starts[level]; i < grouping.starts[level + 1]; ++i) {
            // Two spaces part the nodes of a level, while one parts the keys within a node: "[10]
            // [30 40]".
            text += (i == grouping.starts[level] ? "" : "  ") + box_label(tree, grouping.nodes[i]);
        }
        text += "\n";
    }
    return text;
}

std::string drawing_234(const FourLayout& layout)
{
    std::string text;
    // The step is left out on purpose: the inner loop moves `box` past a whole level, and each
    // round of this one writes that level's row.
    for (std::size_t box = 0; box < layout.boxes.size();) {
        const std::size_t level = layout.boxes[box].level;
        Cells labels(layout.width, " ");
        Cells links(layout.width, " ");
        bool linked = false;
        for (; box < layout.boxes.size() && layout.boxes[box].level == level; ++box) {
            const FourBox& here = layout.boxes[box];
            for (std::size_t i = 0; i < here.label.size(); ++i) {
                // One byte goes in each column, which fits labels made of digits, signs, spaces
                // and brackets. The cells point into the layout's labels, so the layout has to
                // outlive the row.
                labels[here.left + i] = std::string_view(here.label).substr(i, 1);
            }
            if (!here.children.empty()) {
                draw_links(links, layout, here);
                linked = true;
            }
        }
        // A level where no box has children, such as the last, gets no row of links.
        text += line_of(labels) + (linked ? line_of(links) : std::string());
    }
    return text;
}

std::vector<std::string> notes_234(const TreeShape& tree, const Grouping& grouping, bool told)
{
    std::vector<std::string> notes;
    // Takes a pointer to a flag of FourNode, so one search serves both `empty` and `lone`.
    const auto any = [&grouping](bool FourNode::*mark) {
        return std::any_of(grouping.nodes.begin(), grouping.nodes.end(),
                           [mark](const FourNode& node) { return node.*mark; });
    };
    const bool extra = any(&FourNode::empty);
    if (any(&FourNode::lone)) {
        notes.emplace_back("* a red node under a red node, drawn as a node of its own");
    }
    if (extra) {
        notes.emplace_back("[] a node that lost its key: the extra black sits there");
    }
    // With an extra black in the tree, differing black counts are expected and so not given as a
    // reason.
    const bool counts = grouping.found.fewest.blacks != grouping.found.most.blacks && !extra;
    if (grouping.top_leaf != grouping.low_leaf && counts) {
        notes.push_back("the leaves stand on levels " + std::to_string(grouping.top_leaf) + " to " +
                        std::to_string(grouping.low_leaf) +
                        " (the root's is 0), not on one, as the black counts differ");
    }
    // The rule lines are for a tree that has nodes and a caller that asked to be told; the marks
    // explained above are needed either way, since the labels carry them.
    if (tree.root < 0 || !told) {
        return notes;
    }
    const std::vector<RuleLine> rules = rule_lines(tree, grouping.found);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        // The extra black stands for the black that the paths through it
        // lack, so their counts differ as they should.
        const bool owed = extra && i + 1 == rules.size();
        // The rule excused is found by its place, so the black-count rule has to stay last in what
        // rule_lines returns.
        if (!rules[i].holds && !owed) {
            notes.push_back(rules[i].text);
        }
    }
    return notes;
}

std::string text_234(const TreeShape& tree, const Grouping& grouping, const Written& how)
{
    const std::string indent(how.indent, ' ');
    std::string text;
    if (how.told && !grouping.is_tree()) {
        text += indent + "this tree breaks the red-black rules, so it stands for no 2-3-4 tree; "
                         "the grouping that can be made:\n";
    }
    const auto add = [&text, &indent](const std::string& lines) {
        // Each block passed in must end with a newline, as plain_234 and drawing_234 see to:
        // without one, find gives npos, end + 1 wraps to 0 and the loop starts over.
        for (std::size_t from = 0; from < lines.size();) {
            const std::size_t end = lines.find('\n', from);
            text += indent + lines.substr(from, end - from + 1);
            from = end + 1;
        }
    };
    add(plain_234(tree, grouping));
    const FourLayout layout = layout_234(tree, grouping);
    // A width of 0 turns the drawing off. It is also left out when the indented drawing would not
    // fit, and for a single level, where it would only repeat the line above.
    if (how.width != 0 && layout.width + how.indent <= how.width && grouping.levels() > 1) {
        text += "\n";
        add(drawing_234(layout));
    }
    for (const std::string& note : notes_234(tree, grouping, how.told)) {
        text += indent + note + "\n";
    }
    return text;
}

std::string trees_234(const TreeRoots& trees, Shown shown, std::size_t width, bool captioned)
{
    std::string text;
    for (const TreeKind tree : {TreeKind::variant, TreeKind::textbook}) {
        if (shows(shown, tree)) {
            text += tree_234(tree, shape_of(trees.of(tree)), shown, width, captioned);
        }
    }
    return text;
}

std::string tree_234(TreeKind tree, const TreeShape& shape, Shown shown, std::size_t width,
                     bool captioned)
{
    std::string text;
    if (shown == Shown::both) {
        // With both trees shown the name is needed to tell them apart, so it is written whatever
        // `captioned` says.
        text += std::string(tree_name(tree)) + ", as a 2-3-4 tree:\n";
    } else if (captioned) {
        text += "as a 2-3-4 tree:\n";
    }
    // No extra black is handed to group_234, so no node is marked empty here.
    return text + text_234(shape, group_234(shape), {true, width, 0});
}

std::string meaning_text(const Meaning& meaning)
{
    const std::string text = move_text(meaning);
    // An empty text stays empty, so a caller never gets a bare prefix.
    return text.empty() ? text : "2-3-4: " + text;
}

} // namespace rbshell
