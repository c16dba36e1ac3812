#include "learn/verdict.h"

#include "core/shell_limits.h"
#include "core/step_record.h"

namespace rbshell {

namespace {

const ShapeNode& node_at(const TreeShape& shape, std::int32_t place)
{
    return shape.nodes[static_cast<std::size_t>(place)];
}

bool same_tree(const TreeShape& mine, const TreeShape& theirs)
{
    if (mine.root != theirs.root || mine.nodes.size() != theirs.nodes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < mine.nodes.size(); ++i) {
        const ShapeNode& a = mine.nodes[i];
        const ShapeNode& b = theirs.nodes[i];
        if (a.key != b.key || a.red != b.red || a.parent != b.parent || a.left != b.left ||
            a.right != b.right) {
            return false;
        }
    }
    return true;
}

bool same_keys(const TreeShape& mine, const TreeShape& theirs)
{
    if (mine.nodes.size() != theirs.nodes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < mine.nodes.size(); ++i) {
        if (mine.nodes[i].key != theirs.nodes[i].key) {
            return false;
        }
    }
    return true;
}

NodeSpot spot_of(const TreeShape& shape, std::int32_t place)
{
    const ShapeNode& node = node_at(shape, place);
    NodeSpot spot;
    spot.red = node.red;
    spot.root = node.parent < 0;
    if (!spot.root) {
        spot.parent = node_at(shape, node.parent).key;
        spot.left = place < node.parent;
    }
    return spot;
}

// The first node, level by level from the algorithm's root, whose parent
// or colour differs in the learner's tree. The two trees hold the same
// nodes in the same in-order places, and a node's parent and place in
// that order tell which child it is, so the first such node is the first
// difference.
void find_first_difference(TryVerdict& verdict, const TreeShape& mine, const TreeShape& theirs)
{
    if (mine.nodes.size() != theirs.nodes.size()) {
        return;
    }
    std::vector<std::int32_t> order;
    if (theirs.root >= 0) {
        order.push_back(theirs.root);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::int32_t place = order[i];
        const ShapeNode& a = node_at(mine, place);
        const ShapeNode& b = node_at(theirs, place);
        if (a.parent != b.parent || a.red != b.red) {
            verdict.node_differs = true;
            verdict.key = b.key;
            verdict.theirs = spot_of(theirs, place);
            verdict.mine = spot_of(mine, place);
            return;
        }
        for (const std::int32_t child : {b.left, b.right}) {
            if (child >= 0) {
                order.push_back(child);
            }
        }
    }
}

void judge_rules(TryVerdict& verdict, const TreeShape& mine, const TreeShape& theirs)
{
    verdict.rules_judged = true;
    verdict.same_keys = same_keys(mine, theirs);
    const Findings found = check_tree(mine);
    const auto tagged = [&](std::int32_t place) {
        return tag_of(node_at(mine, place).key, node_at(mine, place).red);
    };
    if (found.root_red) {
        verdict.broken.push_back("the root " + tagged(mine.root) + " is red");
    }
    if (!found.red_pairs.empty()) {
        const auto& pair = found.red_pairs.front();
        verdict.broken.push_back(tagged(pair.first) + " has a red child " + tagged(pair.second));
    }
    if (found.fewest.blacks != found.most.blacks) {
        verdict.broken.push_back("paths down meet from " + std::to_string(found.fewest.blacks) +
                                 " to " + std::to_string(found.most.blacks) + " black nodes");
    }
}

// Where a node hangs, and its colour: "the left child of 8 and red".
std::string spot_text(const NodeSpot& spot)
{
    const std::string colour = spot.red ? " and red" : " and black";
    if (spot.root) {
        return "the root" + colour;
    }
    return std::string(spot.left ? "the left child of " : "the right child of ") +
           std::to_string(spot.parent) + colour;
}

std::string rules_text(const TryVerdict& verdict)
{
    const std::string keys = verdict.same_keys ? "holding the same keys" : "but its keys differ";
    if (verdict.broken.empty()) {
        return "your tree is still a valid red-black tree, " + keys;
    }
    std::string text = "your tree is not a valid red-black tree: ";
    for (std::size_t i = 0; i < verdict.broken.size(); ++i) {
        text += (i == 0 ? "" : "; ") + verdict.broken[i];
    }
    return text + " (" + keys + ")";
}

} // namespace

std::string move_text(const Move& move)
{
    const std::string key = std::to_string(move.key);
    switch (move.kind) {
    case Move::Kind::rotate_left:
        return "rotate left " + key;
    case Move::Kind::rotate_right:
        return "rotate right " + key;
    case Move::Kind::colour:
        break;
    }
    return "colour " + key + (move.red ? " red" : " black");
}

TryVerdict grade(TreeKind tree, const TreeShape& mine, const TreeShape& theirs)
{
    TryVerdict verdict;
    verdict.tree = tree;
    verdict.right = same_tree(mine, theirs);
    if (!verdict.right) {
        find_first_difference(verdict, mine, theirs);
        if (tree == TreeKind::textbook) {
            judge_rules(verdict, mine, theirs);
        }
    }
    return verdict;
}

std::string algorithms_tree(TreeKind tree)
{
    return tree == TreeKind::variant ? "the variant's tree" : "the textbook tree";
}

std::string verdict_line(const TryVerdict& verdict)
{
    const std::string name = algorithms_tree(verdict.tree);
    if (verdict.right) {
        return "right: the same shape and colours as " + name;
    }
    return "not " + name + ": " +
           (verdict.node_differs
                ? "the first node that differs, level by level from the root: " +
                      std::to_string(verdict.key) + ", " + spot_text(verdict.theirs) + " in " +
                      name + ", is " + spot_text(verdict.mine) + " in yours"
                : std::string("the trees differ"));
}

std::string rules_line(const TryVerdict& verdict)
{
    return verdict.rules_judged ? rules_text(verdict) : std::string();
}

std::string verdict_text(const TryVerdict& verdict)
{
    const std::string name = algorithms_tree(verdict.tree);
    std::string text = verdict_line(verdict) + "\n";
    if (!verdict.right) {
        text += "the steps that make " + name + ":\n";
        for (const std::string& step : verdict.steps) {
            text += "  " + step + "\n";
        }
        if (verdict.steps_not_kept > 0) {
            text += "  and " + with_thousands(verdict.steps_not_kept) + " more steps\n";
        }
        if (verdict.rules_judged) {
            text += rules_text(verdict) + "\n";
        }
    }
    return text + (verdict.keep ? "going on from your tree\n" : "going on from " + name + "\n");
}

} // namespace rbshell
