/*
 * Words the findings of check_tree as the text of the report. check_report runs the check once and
 * passes the same findings to rule_lines and size_line, so the verdicts and the figures describe
 * one walk of the tree. The helpers look keys and colours up in the tree by the positions the
 * findings hold, so both must come from the same shape.
 */
#include "show/check_report.h"

#include <cstdio>

#include "core/step_record.h"

namespace rbshell {

namespace {

std::string tagged(const ShapeNode& node) { return tag_of(node.key, node.red); }

std::string two_places(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The figures of a tree that has a root.
std::string size_line(const Findings& found)
{
    // The casts keep the fraction: a root with two children has depths 0, 1 and 1, so 2 / 3 gives
    // "0.67", where whole numbers would give 0.
    const double mean = static_cast<double>(found.depth_sum) / static_cast<double>(found.nodes);
    return "size " + std::to_string(found.nodes) + ", height " + std::to_string(found.height) +
           ", mean depth " + two_places(mean) + "\n";
}

std::string path_end(const TreeShape& tree, const BlackPath& path)
{
    return std::string(path.left ? "left of " : "right of ") +
           std::to_string(tree.nodes[static_cast<std::size_t>(path.at)].key);
}

const ShapeNode& node_at(const TreeShape& tree, std::int32_t position)
{
    return tree.nodes[static_cast<std::size_t>(position)];
}

// Counts every pair but names just the first, parent before child. The closing newline is cut off
// again by rule_lines.
std::string red_pairs_line(const TreeShape& tree, const Findings& found)
{
    const std::size_t pairs = found.red_pairs.size();
    if (pairs == 0) {
        return "yes\n";
    }
    return "no, " + std::to_string(pairs) + (pairs == 1 ? " pair: " : " pairs, such as ") +
           tagged(node_at(tree, found.red_pairs.front().first)) + " above " +
           tagged(node_at(tree, found.red_pairs.front().second)) + "\n";
}

// Comparing the two extremes is enough: when the fewest and the most blacks agree, no path between
// them can differ.
std::string black_paths_line(const TreeShape& tree, const Findings& found)
{
    if (found.fewest.blacks == found.most.blacks) {
        return "yes, " + std::to_string(found.fewest.blacks) + "\n";
    }
    return "no, " + std::to_string(found.fewest.blacks) + " on the path that ends " +
           path_end(tree, found.fewest) + ", " + std::to_string(found.most.blacks) +
           " on the one that ends " + path_end(tree, found.most) + "\n";
}

} // namespace

std::vector<RuleLine> rule_lines(const TreeShape& tree, const Findings& found)
{
    const std::string pairs = red_pairs_line(tree, found);
    const std::string paths = black_paths_line(tree, found);
    // Each flag repeats the test its text was chosen by, so the two must change together. Both
    // helper strings end in a newline, so size() - 1 can't wrap below zero.
    return {
        {!found.root_red,
         "root is black: " + (found.root_red
                                  ? "no, the root " + tagged(node_at(tree, tree.root)) + " is red"
                                  : std::string("yes"))},
        {found.red_pairs.empty(),
         "no red node has a red child: " + pairs.substr(0, pairs.size() - 1)},
        {found.fewest.blacks == found.most.blacks,
         "every path down meets as many black nodes: " + paths.substr(0, paths.size() - 1)},
    };
}

std::string check_report(const TreeShape& tree)
{
    const Findings found = check_tree(tree);
    // Must come before the rest: size_line divides by the node count.
    if (found.nodes == 0) {
        // Height and depth count the edges below the root, and there is none.
        return "the tree is empty: every rule holds\nsize 0, no root, so no height or mean depth\n";
    }
    std::string text;
    for (const RuleLine& line : rule_lines(tree, found)) {
        text += line.text + "\n";
    }
    return text + size_line(found);
}

} // namespace rbshell
