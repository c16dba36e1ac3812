#include "show/departure.h"

#include <deque>
#include <utility>

namespace rbshell {

namespace {

using Kind = Step::Kind;

bool same_node(const NodeMark& a, const NodeMark& b)
{
    return a.present == b.present && (!a.present || a.key == b.key);
}

// A removal's case by the node now in the place, its colour and its
// parent; any other step by its kind and every node it names.
bool alike(const StepRecord& a, const StepRecord& b)
{
    if (a.key_index != b.key_index) {
        return false;
    }
    if (takes_out(a.kind) || takes_out(b.kind)) {
        return takes_out(a.kind) && takes_out(b.kind) && same_node(a.node, b.node) &&
               a.node.red == b.node.red && same_node(a.parent, b.parent);
    }
    return a.kind == b.kind && same_node(a.node, b.node) && same_node(a.parent, b.parent) &&
           same_node(a.uncle, b.uncle) && same_node(a.grandparent, b.grandparent) &&
           same_node(a.sibling, b.sibling);
}

// The steps that do work, by index: no pass headings, no settled passes,
// and no root made black right after it was linked in.
std::vector<std::size_t> work(const std::vector<StepRecord>& steps)
{
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Kind kind = steps[i].kind;
        const bool new_root_black = kind == Kind::root_black && i > 0 &&
                                    steps[i - 1].kind == Kind::linked &&
                                    !steps[i - 1].parent.present;
        if (kind != Kind::pass && kind != Kind::settled && !new_root_black) {
            kept.push_back(i);
        }
    }
    return kept;
}

// The step at `i` of the kept ones, if there is one and it is of key `key`.
std::optional<std::size_t> of_key(const std::vector<StepRecord>& steps,
                                  const std::vector<std::size_t>& kept, std::size_t i,
                                  std::size_t key)
{
    if (i < kept.size() && steps[kept[i]].key_index == key) {
        return kept[i];
    }
    return std::nullopt;
}

// The pass heading a step belongs to, by index, if it belongs to one.
std::optional<std::size_t> pass_of(const std::vector<StepRecord>& steps, std::size_t at)
{
    for (std::size_t i = at + 1; i-- > 0 && steps[i].key_index == steps[at].key_index;) {
        if (steps[i].kind == Kind::pass) {
            return i;
        }
    }
    return std::nullopt;
}

// The first step of the key of the step at `at`, by index.
std::size_t opening(const std::vector<StepRecord>& steps, std::size_t at)
{
    std::size_t i = at;
    while (i > 0 && !opens(steps[i].kind) && steps[i - 1].key_index == steps[at].key_index) {
        --i;
    }
    return i;
}

// One tree's steps, and the step at an index of them, if any.
struct Steps {
    const std::vector<StepRecord>* list = nullptr;
    std::optional<std::size_t> at;

    const StepRecord* get() const { return at ? &(*list)[*at] : nullptr; }
};

// What the sentences name: the key, the steps that differ, the pass the
// variant's step belongs to, and the first step of each tree's key.
struct Facts {
    Steps variant, textbook, pass, variant_case, textbook_case;
    bool inserting = false;
    std::int32_t key = 0;
};

// Whether the variant's pass is a removal's first, from the place of the
// removed node: the parent of a removed leaf, or the node that took the
// removed node's place. None runs from there when the last node went.
bool from_the_place(const Facts& facts)
{
    const StepRecord* pass = facts.pass.get();
    const StepRecord* opened = facts.variant_case.get();
    return pass != nullptr && opened != nullptr && pass->number == 1 && takes_out(opened->kind) &&
           (opened->kind != Kind::removed_leaf || opened->parent.present);
}

Departure departure_of(const Facts& facts)
{
    const StepRecord* v = facts.variant.get();
    const StepRecord* t = facts.textbook.get();
    const StepRecord* pass = facts.pass.get();
    if ((v != nullptr && opens(v->kind)) || (t != nullptr && opens(t->kind))) {
        if (v != nullptr && t != nullptr && v->kind == Kind::removed_successor &&
            same_node(v->parent, t->parent)) {
            if (t->kind == Kind::replaced_by_successor && same_node(v->node, t->node)) {
                return Departure::successor_keeps_colour;
            }
            if (t->kind == Kind::replaced_by_right && t->node.present) {
                return Departure::right_child_not_successor;
            }
        }
        return Departure::trees_differed;
    }
    if (facts.inserting) {
        return pass != nullptr && pass->number >= 2 ? Departure::insertion_pass_again
                                                    : Departure::trees_differed;
    }
    const StepRecord* opened = facts.variant_case.get();
    if (opened != nullptr && opened->kind == Kind::absent) {
        return pass != nullptr ? Departure::absent_key_passes : Departure::trees_differed;
    }
    if (t != nullptr && t->kind == Kind::extra_black) {
        return pass != nullptr ? Departure::pass_not_extra_black : Departure::lost_black_unrepaired;
    }
    if (pass == nullptr || opened == nullptr) {
        return Departure::trees_differed;
    }
    return from_the_place(facts) ? Departure::case_pass : Departure::search_path_passes;
}

// Writes the nodes a reason names, keeping each with what it says of it.
class Naming {
public:
    explicit Naming(std::vector<ReasonNode>& named) : named(named) {}

    // The node with its colour tag, "4(B)", as it stood at `at` in `tree`.
    std::string tag(TreeKind tree, std::size_t at, const NodeMark& node)
    {
        named.push_back({tree, at, node, true, {}, ReasonNode::Side::unsaid});
        return tag_of(node);
    }
    // The node by its key alone.
    std::string key(TreeKind tree, std::size_t at, const NodeMark& node)
    {
        named.push_back({tree, at, node, false, {}, ReasonNode::Side::unsaid});
        return std::to_string(node.key);
    }
    // That `parent` is `node`'s parent, on the side given if it is said.
    void child(TreeKind tree, std::size_t at, const NodeMark& node, const NodeMark& parent,
               ReasonNode::Side side = ReasonNode::Side::unsaid)
    {
        named.push_back({tree, at, node, false, parent, side});
    }

private:
    std::vector<ReasonNode>& named;
};

ReasonNode::Side side_of(bool right)
{
    return right ? ReasonNode::Side::right : ReasonNode::Side::left;
}

// Where the textbook's extra black sits, as its step says: on a node, or
// on an empty place, the absent child of a node on one side.
std::string hole_of(const Steps& step, Naming& naming)
{
    const StepRecord& hole = *step.get();
    if (hole.node.present) {
        return naming.tag(TreeKind::textbook, *step.at, hole.node);
    }
    naming.child(TreeKind::textbook, *step.at, {}, hole.parent, side_of(hole.is_right));
    return std::string("the empty place ") + (hole.is_right ? "right" : "left") + " of " +
           naming.key(TreeKind::textbook, *step.at, hole.parent);
}

// The case the first round of the textbook's removal fix-up takes, and
// the colours that choose it, as they stood when the extra black was
// placed.
std::string first_case(const StepRecord& next, const Steps& placed, Naming& naming)
{
    const std::size_t at = *placed.at;
    const StepRecord& hole = *placed.get();
    const TreeKind tree = TreeKind::textbook;
    const auto sibling = [&]() {
        naming.child(tree, at, hole.sibling, hole.parent);
        return naming.tag(tree, at, hole.sibling);
    };
    switch (next.kind) {
    case Kind::sibling_red:
        return ", first rotating at " + naming.key(tree, at, hole.parent) + ", as the sibling " +
               sibling() + " is red";
    case Kind::sibling_children_black:
        return ", first moving it up to " + naming.key(tree, at, hole.parent) +
               ", as the sibling " + sibling() + " has no red child";
    case Kind::near_child_red:
        naming.child(tree, at, hole.near_child, hole.sibling);
        return ", first rotating at the sibling " + sibling() + ", whose near child " +
               naming.tag(tree, at, hole.near_child) + " is red";
    case Kind::far_child_red:
        naming.child(tree, at, hole.far_child, hole.sibling);
        return ", rotating at " + naming.key(tree, at, hole.parent) + ", as the sibling " +
               sibling() + " has a red far child " + naming.tag(tree, at, hole.far_child);
    default:
        return "";
    }
}

// What the first round of the textbook's removal fix-up does with the
// extra black placed at `placed`.
std::string first_round(const Steps& placed, Naming& naming)
{
    const std::size_t at = *placed.at;
    const StepRecord& hole = *placed.get();
    const std::vector<StepRecord>& steps = *placed.list;
    const StepRecord* next = at + 1 < steps.size() && steps[at + 1].key_index == hole.key_index
                                 ? &steps[at + 1]
                                 : nullptr;
    if (next == nullptr) {
        return ", which its fix-up works off";
    }
    if (next->kind == Kind::extra_black_absorbed) {
        return ", which turns it black";
    }
    if (next->kind == Kind::extra_black_at_root) {
        return ", the root, where it is dropped";
    }
    return ", which its fix-up works off" + first_case(*next, placed, naming);
}

// The black the textbook removal makes up for, and where its extra black
// sits: the removed node's, or, when a successor took the removed node's
// place and colour, the successor's own, lost at its old place.
std::string lost_black(const Facts& facts, Naming& naming)
{
    const StepRecord* opened = facts.textbook_case.get();
    std::string lost = "the black that " + std::to_string(facts.key) + " took away";
    if (opened != nullptr && opened->kind == Kind::replaced_by_successor) {
        lost = "the black that the successor " +
               naming.tag(TreeKind::textbook, *facts.textbook_case.at, opened->node) +
               " took from its old place";
    }
    return "a textbook removal makes up for " + lost + " with an extra black on " +
           hole_of(facts.textbook, naming) + first_round(facts.textbook, naming);
}

// Which pass of the variant's does the work, without the subject: "runs
// a pass again from the new node 4: it", up to what the pass does.
std::string which_pass(Departure departure, const Facts& facts, Naming& naming)
{
    const StepRecord& pass = *facts.pass.get();
    const std::string from = naming.key(TreeKind::variant, *facts.pass.at, pass.node);
    if (departure == Departure::insertion_pass_again) {
        return "runs a pass again from the new node " + from + ": it";
    }
    if (departure == Departure::absent_key_passes) {
        return "still runs a pass from each node on the search path, and the one from " + from;
    }
    if (!from_the_place(facts)) {
        return "runs a pass again from each node on the search path, and the one from " + from;
    }
    if (facts.variant_case.get()->kind == Kind::removed_leaf) {
        return "runs a pass from " + from + ", the parent of the removed leaf: it";
    }
    return "runs a pass from " + from + ", which took " + std::to_string(facts.key) +
           "'s place: it";
}

// Why the variant's pass changes something, and what it does first: the
// loop of a pass runs while the parent of its node is red, whatever the
// node's colour, and a pass whose node's parent is not red makes a red
// root black. Told as the tree stood when the pass started.
std::string pass_work(const Facts& facts, Naming& naming)
{
    const StepRecord& pass = *facts.pass.get();
    const std::size_t at = *facts.pass.at;
    const StepRecord* first = facts.variant.get();
    if (!pass.node_parent.present || !pass.node_parent.red) {
        return " goes on because the root " + naming.tag(TreeKind::variant, at, pass.root) +
               " is red, and makes it black";
    }
    naming.child(TreeKind::variant, at, pass.node, pass.node_parent, side_of(pass.node_right));
    std::string text = " goes on because " + std::to_string(pass.node.key) + "'s parent " +
                       naming.tag(TreeKind::variant, at, pass.node_parent) + " is red";
    if (!pass.node.red) {
        text += ", though " + naming.tag(TreeKind::variant, at, pass.node) + " is black";
    }
    // The first case of the pass, from the step that differs when it is the
    // pass's first.
    if (first == nullptr || *facts.variant.at != at + 1) {
        return text;
    }
    switch (first->kind) {
    case Kind::red_uncle: {
        NodeMark uncle = first->uncle; // red when the pass started: the case made it black
        uncle.red = true;
        naming.child(TreeKind::variant, at, pass.node_parent, first->grandparent);
        naming.child(TreeKind::variant, at, uncle, first->grandparent);
        return text + ", and recolours, as the uncle " + naming.tag(TreeKind::variant, at, uncle) +
               " is red too";
    }
    case Kind::inner_child:
        return text + ", and rotates at the parent " +
               naming.key(TreeKind::variant, at, pass.node_parent);
    case Kind::outer_child:
        naming.child(TreeKind::variant, at, pass.node_parent, first->grandparent);
        return text + ", and rotates at the grandparent " +
               naming.key(TreeKind::variant, at, first->grandparent);
    default:
        return text;
    }
}

// What the variant does instead, after "the variant ".
std::string variant_pass(Departure departure, const Facts& facts, Naming& naming)
{
    return which_pass(departure, facts, naming) + pass_work(facts, naming);
}

// The successor that took the removed node's place, in each tree.
std::string successor_colours(const Facts& facts, Naming& naming)
{
    const std::string key = std::to_string(facts.key);
    const StepRecord& v = *facts.variant.get();
    const StepRecord& t = *facts.textbook.get();
    const std::string successor = std::to_string(v.node.key);
    return "a textbook removal gives the successor " + successor + " the colour of " + key +
           " and repairs any black lost at " + successor +
           "'s old place: " + naming.tag(TreeKind::textbook, *facts.textbook.at, t.node) +
           " takes " + key + "'s place; the variant lets " + successor +
           " keep its own colour: " + naming.tag(TreeKind::variant, *facts.variant.at, v.node) +
           " takes it";
}

std::string right_child(const Facts& facts, Naming& naming)
{
    const StepRecord& v = *facts.variant.get();
    const StepRecord& t = *facts.textbook.get();
    const std::string key = std::to_string(facts.key);
    return key + " has no left child: a textbook removal lets its right child " +
           naming.key(TreeKind::textbook, *facts.textbook.at, t.node) +
           " take its place; the variant takes the successor " +
           naming.key(TreeKind::variant, *facts.variant.at, v.node) + " from further down";
}

// The sentences, one for each departure: what the textbook does, then
// what the variant does instead, with the nodes and colours that decide it.
std::string why_text(Departure departure, const Facts& facts, Naming& naming)
{
    const std::string key = std::to_string(facts.key);
    switch (departure) {
    case Departure::none:
        return "";
    case Departure::trees_differed:
        return "the two trees already differed before " + key + " was " +
               (facts.inserting ? "inserted" : "removed");
    case Departure::insertion_pass_again:
        return "a textbook insertion runs its fix-up once; the variant " +
               variant_pass(departure, facts, naming);
    case Departure::absent_key_passes:
        return "a textbook removal of an absent key changes nothing; the variant " +
               variant_pass(departure, facts, naming);
    case Departure::right_child_not_successor:
        return right_child(facts, naming);
    case Departure::successor_keeps_colour:
        return successor_colours(facts, naming);
    case Departure::lost_black_unrepaired:
        return lost_black(facts, naming) + "; the variant never makes up for a lost black";
    case Departure::pass_not_extra_black:
        return lost_black(facts, naming) + "; the variant never makes up for a lost black, but " +
               variant_pass(departure, facts, naming);
    case Departure::case_pass:
        return "a textbook removal repairs nothing but a lost black, and none was lost here; the "
               "variant " +
               variant_pass(departure, facts, naming);
    case Departure::search_path_passes:
        break;
    }
    return "a textbook removal works only where the removed node was; the variant " +
           variant_pass(departure, facts, naming);
}

NodePlace place_of(const Node* node)
{
    NodePlace place;
    if (node == nullptr) {
        return place;
    }
    place.present = true;
    place.red = node->get_color() == RED;
    const Node* parent = node->get_parent();
    place.root = parent == nullptr;
    if (parent != nullptr) {
        place.parent = parent->get_key();
        place.right = parent->get_rchild() == node;
    }
    return place;
}

// The first node holding `key` on the way down, as a removal finds it.
const Node* find(const Node* node, std::int32_t key)
{
    while (node != nullptr && node->get_key() != key) {
        node = key < node->get_key() ? node->get_lchild() : node->get_rchild();
    }
    return node;
}

std::string place_text(std::int32_t key, const NodePlace& place)
{
    if (!place.present) {
        return "there is no " + std::to_string(key);
    }
    const std::string node = tag_of(key, place.red);
    if (place.root) {
        return node + " is the root";
    }
    return node + " is the " + (place.right ? "right" : "left") + " child of " +
           std::to_string(place.parent);
}

} // namespace

// Both trees walked level by level side by side, each place against the
// same place in the other tree. The first place that holds a different
// node, or the same node in another colour, names that node; a node that
// is somewhere else in the other tree is looked up there.
NodeDifference first_node_difference(const Node* variant, const Node* textbook)
{
    std::deque<std::pair<const Node*, const Node*>> places{{variant, textbook}};
    while (!places.empty()) {
        const auto [here, there] = places.front();
        places.pop_front();
        if (here == nullptr && there == nullptr) {
            continue;
        }
        if (here != nullptr && there != nullptr && here->get_key() == there->get_key()) {
            if (here->get_color() != there->get_color()) {
                return {true, here->get_key(), place_of(here), place_of(there)};
            }
            places.emplace_back(here->get_lchild(), there->get_lchild());
            places.emplace_back(here->get_rchild(), there->get_rchild());
            continue;
        }
        if (here != nullptr) {
            return {true, here->get_key(), place_of(here),
                    place_of(find(textbook, here->get_key()))};
        }
        return {true, there->get_key(), place_of(find(variant, there->get_key())), place_of(there)};
    }
    return {};
}

Comparison compare_runs(const std::vector<StepRecord>& variant,
                        const std::vector<StepRecord>& textbook, const Node* variant_root,
                        const Node* textbook_root)
{
    Comparison compared = compare_steps(variant, textbook);
    compared.node = first_node_difference(variant_root, textbook_root);
    if (!compared.steps_differ && compared.node.found) {
        compared.departure = Departure::trees_differed;
        compared.why = "the two trees already differed before this command";
    }
    return compared;
}

Comparison compare_steps(const std::vector<StepRecord>& variant,
                         const std::vector<StepRecord>& textbook)
{
    Comparison compared;
    const std::vector<std::size_t> v = work(variant);
    const std::vector<std::size_t> t = work(textbook);
    std::size_t i = 0;
    while (i < v.size() && i < t.size() && alike(variant[v[i]], textbook[t[i]])) {
        ++i;
    }
    if (i == v.size() && i == t.size()) {
        return compared;
    }
    compared.steps_differ = true;
    // The key of the first step that differs is the earlier of the two
    // steps' keys: a list whose steps for a key end early meets the next
    // key's steps there.
    const bool variant_first =
        i < v.size() && (i == t.size() || variant[v[i]].key_index <= textbook[t[i]].key_index);
    const StepRecord& first = variant_first ? variant[v[i]] : textbook[t[i]];
    const std::size_t key = first.key_index;
    compared.key_index = key;
    compared.variant_step = of_key(variant, v, i, key);
    compared.textbook_step = of_key(textbook, t, i, key);
    Facts facts;
    facts.variant = {&variant, compared.variant_step};
    facts.pass.list = facts.variant_case.list = &variant;
    if (compared.variant_step) {
        facts.pass.at = pass_of(variant, *compared.variant_step);
        facts.variant_case.at = opening(variant, *compared.variant_step);
    }
    facts.textbook = {&textbook, compared.textbook_step};
    facts.textbook_case.list = &textbook;
    if (compared.textbook_step) {
        facts.textbook_case.at = opening(textbook, *compared.textbook_step);
    }
    facts.inserting = first.inserting;
    facts.key = first.key;
    compared.inserting = first.inserting;
    compared.key = first.key;
    compared.departure = departure_of(facts);
    Naming naming(compared.named);
    compared.why = why_text(compared.departure, facts, naming);
    return compared;
}

std::string node_difference_text(const NodeDifference& difference)
{
    return place_text(difference.key, difference.variant) +
           " in the variant; in the textbook tree " +
           place_text(difference.key, difference.textbook);
}

std::string departure_line(const Comparison& compared)
{
    std::string line = std::string("first difference, at ") +
                       (compared.inserting ? "insert " : "remove ") + std::to_string(compared.key) +
                       ": ";
    line += compared.node.found ? node_difference_text(compared.node)
                                : "the steps differ, though the trees end alike";
    return line + ". Why: " + compared.why + ".";
}

} // namespace rbshell
