#include "learn/rule_watch.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rbshell {

namespace {

bool is_red(const Node* node) { return node != nullptr && node->get_color() == RED; }

std::size_t black(const Node* node) { return is_red(node) ? 0 : 1; }

std::string tagged(const Node* node) { return tag_of(node->get_key(), is_red(node)); }

std::size_t index_of(Rule rule) { return static_cast<std::size_t>(rule); }

RuleBreak root_red(const Node* root)
{
    return {Rule::root_black, root, 0, 0, "the root " + tagged(root) + " is red"};
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the upper node, then the lower.
RuleBreak red_pair(const Node* parent, const Node* child, const char* when)
{
    return {Rule::no_red_pair, child, 0, 0, when + tagged(parent) + " is above " + tagged(child)};
}

// The black-heights of the two subtrees of `node`: the black nodes from
// each child down to an empty leaf, the empty leaf counted, `node` not.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): left before right, as drawn.
RuleBreak counts_differ(const Node* node, std::size_t left, std::size_t right, const char* when)
{
    return {Rule::black_counts, node, left, right,
            std::string("black-heights ") + when + "differ below " +
                std::to_string(node->get_key()) + ": " + std::to_string(left) + " on the left, " +
                std::to_string(right) + " on the right"};
}

std::size_t depth_of(const Node* node)
{
    std::size_t depth = 0;
    for (; node->get_parent() != nullptr; node = node->get_parent()) {
        ++depth;
    }
    return depth;
}

// What rules_broken finds, kept as the walk goes.
struct Found {
    std::optional<RuleBreak> pair;
    std::optional<RuleBreak> counts;
};

// A finished node: its red pairs with its children, and the black-height
// of its subtree as its parent counts it (the node included), from the
// black-heights of its subtrees (none when a subtree's paths differ).
std::optional<std::size_t> finish(const Node* node, std::optional<std::size_t> left,
                                  std::optional<std::size_t> right, Found& found)
{
    for (const Node* child : {node->get_lchild(), node->get_rchild()}) {
        if (!found.pair && is_red(node) && is_red(child)) {
            found.pair = red_pair(node, child, "");
        }
    }
    if (!left || !right) {
        return std::nullopt;
    }
    const std::size_t own = black(node);
    if (*left != *right) {
        if (!found.counts) {
            found.counts = counts_differ(node, *left, *right, "");
        }
        return std::nullopt;
    }
    return own + *left;
}

} // namespace

std::string rule_name(Rule rule)
{
    switch (rule) {
    case Rule::root_black:
        return "root is black";
    case Rule::no_red_pair:
        return "no red node has a red child";
    case Rule::black_counts:
        break;
    }
    return "every path down meets as many black nodes";
}

// A walk after the children: each node is met twice, first to put its
// children on the stack, then, their counts known, to finish it.
std::vector<RuleBreak> rules_broken(const Node* root)
{
    struct Visit {
        const Node* node;
        bool expanded;
    };
    Found found;
    std::vector<Visit> pending{{root, false}};
    std::vector<std::optional<std::size_t>> counts; // of finished subtrees, left below right
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        if (visit.node == nullptr) {
            counts.emplace_back(1); // the empty leaf counts as one black
        } else if (!visit.expanded) {
            pending.push_back({visit.node, true});
            pending.push_back({visit.node->get_rchild(), false});
            pending.push_back({visit.node->get_lchild(), false});
        } else {
            const std::optional<std::size_t> right = counts.back();
            counts.pop_back();
            const std::optional<std::size_t> left = counts.back();
            counts.back() = finish(visit.node, left, right, found);
        }
    }
    std::vector<RuleBreak> breaks;
    if (is_red(root)) {
        breaks.push_back(root_red(root));
    }
    for (std::optional<RuleBreak>* rule : {&found.pair, &found.counts}) {
        if (*rule) {
            breaks.push_back(std::move(**rule));
        }
    }
    return breaks;
}

void RuleWatch::start(const Node* root)
{
    held.fill(true);
    for (const RuleBreak& broken : rules_broken(root)) {
        held[index_of(broken.rule)] = false;
    }
    current = nullptr;
    hole = {};
    last_case = Step::Kind::linked;
    carried = {};
    told = 0;
    first_break.reset();
}

bool RuleWatch::watching(Rule rule) const { return held[index_of(rule)]; }

// A new insertion or removal: what the last one left pending is done with,
// and its nodes may be gone.
void RuleWatch::begin_operation()
{
    current = nullptr;
    hole = {};
    carried = {};
}

// The nodes of a step whose work a later step completes.
void RuleWatch::carry(const Step& step) { note(step, carried); }

void RuleWatch::note(const Step& step, Named& nodes)
{
    for (const Node* node : {step.node, step.parent, step.uncle, step.grandparent, step.sibling}) {
        nodes.add(node);
    }
}

std::vector<RuleBreak> RuleWatch::after(const Step& step, const Node* root)
{
    ++told;
    Region region;
    switch (step.kind) {
    case Step::Kind::pass:
        current = step.node;
        return {};
    case Step::Kind::settled:
        return {};
    case Step::Kind::absent:
        begin_operation();
        return {};
    case Step::Kind::replaced_by_right:
    case Step::Kind::replaced_by_left:
    case Step::Kind::replaced_by_successor:
        begin_operation();
        carry(step);
        return {};
    case Step::Kind::inner_child:
    case Step::Kind::outer_child:
    case Step::Kind::sibling_red:
    case Step::Kind::near_child_red:
    case Step::Kind::far_child_red:
        carry(step);
        last_case = step.kind;
        return {};
    case Step::Kind::linked:
        begin_operation();
        current = step.node;
        break;
    case Step::Kind::removed_leaf:
        begin_operation();
        break;
    case Step::Kind::removed_successor:
        // The successor's right subtree had the successor taken off the
        // bottom of its left spine, where the successor's own right child
        // now hangs.
        region.spine = step.node->get_rchild();
        [[fallthrough]];
    case Step::Kind::removed_left:
        // No fix-up is at work until the pass from the node starts: a red
        // pair or a red root the unlink makes breaks a rule, as check says.
        begin_operation();
        break;
    case Step::Kind::red_uncle:
        current = step.grandparent;
        break;
    case Step::Kind::rotated_left:
    case Step::Kind::rotated_right:
        region.nodes = carried;
        carried = {};
        if (last_case == Step::Kind::inner_child) {
            current = step.node; // the old parent, now the outer child, is fixed next
        } else if (last_case == Step::Kind::far_child_red) {
            hole = {};
        }
        break;
    case Step::Kind::root_black:
        break;
    case Step::Kind::extra_black:
        region.nodes = carried;
        carried = {};
        hole = {true, step.node, step.parent, step.is_right};
        break;
    case Step::Kind::sibling_children_black: {
        const Node* up = step.parent;
        hole = {true, up, up->get_parent(),
                up->get_parent() != nullptr && up->get_parent()->get_rchild() == up};
        break;
    }
    case Step::Kind::extra_black_absorbed:
    case Step::Kind::extra_black_at_root:
        hole = {};
        break;
    }
    note(step, region.nodes);
    std::vector<RuleBreak> breaks = judge(region, root);
    if (!breaks.empty() && !first_break) {
        first_break = StepBreak{told, step.kind, breaks};
        for (RuleBreak& broken : first_break->breaks) {
            broken.node = nullptr;
        }
    }
    return breaks;
}

std::vector<RuleBreak> RuleWatch::judge(const Region& region, const Node* root)
{
    std::vector<RuleBreak> breaks;
    const auto keep = [&](std::optional<RuleBreak> broken) {
        if (broken) {
            held[index_of(broken->rule)] = false;
            breaks.push_back(std::move(*broken));
        }
    };
    if (watching(Rule::root_black)) {
        keep(root_break(root));
    }
    if (watching(Rule::no_red_pair)) {
        keep(red_pair_break(region));
    }
    if (watching(Rule::black_counts)) {
        keep(black_break(region.nodes));
    }
    return breaks;
}

// Red as the rules count it: the node carrying the extra black counts as
// black.
bool RuleWatch::red(const Node* node) const
{
    return is_red(node) && !(hole.set && node == hole.node);
}

std::size_t RuleWatch::blacks(const Node* node) const
{
    return black(node) + (hole.set && node == hole.node ? 1 : 0);
}

// The black-height of `parent`'s subtree on one side, read on the path that
// goes down that side and then left to the end: its black nodes, the empty
// leaf at its end counted (twice if it carries the extra black). The
// subtrees the step left alone keep their counts, so any one path tells a
// subtree's count.
std::size_t RuleWatch::down(const Node* parent, bool right) const
{
    const Node* above = parent;
    bool side = right;
    std::size_t count = 1; // the empty leaf
    for (const Node* node = right ? parent->get_rchild() : parent->get_lchild(); node != nullptr;
         node = node->get_lchild()) {
        count += blacks(node);
        above = node;
        side = false;
    }
    if (hole.set && hole.node == nullptr && hole.parent == above && hole.is_right == side) {
        ++count;
    }
    return count;
}

std::optional<RuleBreak> RuleWatch::root_break(const Node* root) const
{
    if (red(root) && root != current) {
        return root_red(root);
    }
    return std::nullopt;
}

// A red pair the step made has a node whose colour or parent the step
// changed, and each such node is named, or a child of one named, or, for
// a successor, on the spine it was taken from.
std::optional<RuleBreak> RuleWatch::red_pair_break(const Region& region) const
{
    for (const Node* node : region.nodes) {
        const std::array<const Node*, 3> near{node, node->get_lchild(), node->get_rchild()};
        for (const Node* child : near) {
            if (std::optional<RuleBreak> broken = red_pair_at(child)) {
                return broken;
            }
        }
    }
    for (const Node* node = region.spine; node != nullptr; node = node->get_lchild()) {
        if (std::optional<RuleBreak> broken = red_pair_at(node)) {
            return broken;
        }
    }
    return std::nullopt;
}

// The fix-up's current node may be red under a red parent: that is what it mends.
std::optional<RuleBreak> RuleWatch::red_pair_at(const Node* child) const
{
    if (child != nullptr && child != current && red(child) && red(child->get_parent())) {
        return red_pair(child->get_parent(), child, "now ");
    }
    return std::nullopt;
}

// The counts can differ only below a node the step changed or above one:
// below the nodes named or their parents. Of the nodes above, the parent of
// the highest one named has its other subtree as it was: if its counts
// agree, its own count is as it was, and nothing higher can differ. Where
// counts differ below several, the lowest is told (the first named of the
// lowest): the paths counted from a higher one may pass through it, and
// then tell nothing of their own. Depths are reckoned only for those.
std::optional<RuleBreak> RuleWatch::black_break(const Named& named) const
{
    Nodes<20> looked;
    for (const Node* node : named) {
        looked.add(node);
        looked.add(node->get_parent());
    }
    std::optional<RuleBreak> lowest;
    std::size_t lowest_depth = 0;
    for (const Node* node : looked) {
        const std::size_t left = down(node, false);
        const std::size_t right = down(node, true);
        if (left == right) {
            continue;
        }
        const std::size_t depth = depth_of(node);
        if (!lowest || depth > lowest_depth) {
            lowest = counts_differ(node, left, right, "now ");
            lowest_depth = depth;
        }
    }
    return lowest;
}

std::optional<StepBreak> first_break(RB& tree, const std::vector<KeyChange>& changes,
                                     std::ostream& out)
{
    // Takes the observer off however the run ends.
    class Unwatch {
    public:
        explicit Unwatch(RB& tree) : tree(tree) {}
        Unwatch(const Unwatch&) = delete;
        Unwatch& operator=(const Unwatch&) = delete;
        ~Unwatch() { tree.set_observer({}); }

    private:
        RB& tree;
    };
    RuleWatch watch;
    watch.start(tree.get_root());
    tree.set_observer([&](const Step& step) { watch.after(step, tree.get_root()); });
    const Unwatch unwatch{tree};
    for (const KeyChange& change : changes) {
        if (change.inserting) {
            tree.ins(tree.get_root(), new Node(change.key));
        } else {
            tree.del(tree.get_root(), change.key, out);
        }
    }
    return watch.first();
}

} // namespace rbshell
