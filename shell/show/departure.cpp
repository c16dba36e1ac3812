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

// The pass heading a step belongs to, if it belongs to one.
const StepRecord* pass_of(const std::vector<StepRecord>& steps, std::size_t at)
{
    for (std::size_t i = at + 1; i-- > 0 && steps[i].key_index == steps[at].key_index;) {
        if (steps[i].kind == Kind::pass) {
            return &steps[i];
        }
    }
    return nullptr;
}

// The first step of the key of the step at `at`.
const StepRecord& opening(const std::vector<StepRecord>& steps, std::size_t at)
{
    std::size_t i = at;
    while (i > 0 && !opens(steps[i].kind) && steps[i - 1].key_index == steps[at].key_index) {
        --i;
    }
    return steps[i];
}

std::string tagged(const NodeMark& node) { return tag_of(node); }

// What the sentences name: the key, the steps that differ, and the pass
// the variant's step belongs to.
struct Facts {
    const StepRecord* variant = nullptr;
    const StepRecord* textbook = nullptr;
    const StepRecord* pass = nullptr;
    const StepRecord* variant_case = nullptr;
    const StepRecord* textbook_case = nullptr;
    bool inserting = false;
    std::int32_t key = 0;
};

Departure departure_of(const Facts& facts)
{
    const StepRecord* v = facts.variant;
    const StepRecord* t = facts.textbook;
    if ((v != nullptr && opens(v->kind)) || (t != nullptr && opens(t->kind))) {
        if (v != nullptr && t != nullptr && takes_out(v->kind) && takes_out(t->kind) &&
            same_node(v->parent, t->parent)) {
            if (same_node(v->node, t->node)) {
                return Departure::successor_keeps_colour;
            }
            if (v->kind == Kind::removed_successor && t->kind == Kind::replaced_by_right &&
                t->node.present) {
                return Departure::right_child_not_successor;
            }
        }
        return Departure::trees_differed;
    }
    if (facts.inserting) {
        return facts.pass != nullptr && facts.pass->number >= 2 ? Departure::insertion_pass_again
                                                                : Departure::trees_differed;
    }
    const StepRecord* opened = facts.variant_case;
    if (opened != nullptr && opened->kind == Kind::absent) {
        return facts.pass != nullptr ? Departure::absent_key_passes : Departure::trees_differed;
    }
    if (t != nullptr && t->kind == Kind::extra_black) {
        return facts.textbook_case != nullptr &&
                       facts.textbook_case->kind == Kind::replaced_by_successor
                   ? Departure::successor_keeps_colour
                   : Departure::lost_black_unrepaired;
    }
    if (facts.pass == nullptr || opened == nullptr) {
        return Departure::trees_differed;
    }
    // The first pass of a removal starts from the place of the removed node,
    // unless the last node went.
    const bool case_pass = opened->kind != Kind::removed_leaf || opened->parent.present;
    if (case_pass && facts.pass->number == 1) {
        return opened->kind == Kind::removed_successor ? Departure::successor_keeps_colour
                                                       : Departure::case_pass;
    }
    return Departure::search_path_passes;
}

// Where the textbook's extra black sits.
std::string hole_of(const StepRecord& step)
{
    if (step.node.present) {
        return tagged(step.node);
    }
    return std::string("the empty place ") + (step.is_right ? "right" : "left") + " of " +
           std::to_string(step.parent.key);
}

// The successor, as the case step of either tree names it.
std::string successor_of(const Facts& facts)
{
    const StepRecord* named =
        facts.variant_case != nullptr ? facts.variant_case : facts.textbook_case;
    return named != nullptr ? std::to_string(named->node.key) : "?";
}

// The sentences, one for each departure.
std::string why_text(Departure departure, const Facts& facts)
{
    const std::string key = std::to_string(facts.key);
    const std::string from =
        facts.pass != nullptr ? std::to_string(facts.pass->node.key) : std::string("?");
    switch (departure) {
    case Departure::none:
        return "";
    case Departure::trees_differed:
        return "the two trees already differed before " + key + " was " +
               (facts.inserting ? "inserted" : "removed");
    case Departure::insertion_pass_again:
        return "a textbook insertion runs its fix-up once and stops when the parent is black; "
               "the variant runs it again from " +
               from + ", now " + (facts.pass->node.red ? "red" : "black");
    case Departure::absent_key_passes:
        return "a textbook removal of an absent key changes nothing; the variant still runs its "
               "fix-up from each node on the search path, here from " +
               from;
    case Departure::right_child_not_successor:
        return key + " has no left child: a textbook removal lets its right child " +
               std::to_string(facts.textbook->node.key) +
               " take its place; the variant takes the successor " +
               std::to_string(facts.variant->node.key) + " from further down";
    case Departure::successor_keeps_colour: {
        const std::string successor = successor_of(facts);
        return "a textbook removal gives the successor " + successor + " the colour of " + key +
               " and repairs any black lost at " + successor + "'s old place; the variant lets " +
               successor + " keep its own colour";
    }
    case Departure::lost_black_unrepaired:
        return "a textbook removal makes up for the black that " + key +
               " took away with an extra black on " + hole_of(*facts.textbook) +
               ", which its fix-up works off; the variant never makes up for a lost black";
    case Departure::case_pass:
        return "a textbook removal repairs nothing but a lost black; the variant runs its fix-up "
               "from " +
               from + " as an insertion does";
    case Departure::search_path_passes:
        break;
    }
    return "a textbook removal works only where the removed node was; the variant runs its fix-up "
           "again from each node on the search path, here from " +
           from;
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
    if (compared.variant_step) {
        facts.variant = &variant[*compared.variant_step];
        facts.pass = pass_of(variant, *compared.variant_step);
        facts.variant_case = &opening(variant, *compared.variant_step);
    }
    if (compared.textbook_step) {
        facts.textbook = &textbook[*compared.textbook_step];
        facts.textbook_case = &opening(textbook, *compared.textbook_step);
    }
    facts.inserting = first.inserting;
    facts.key = first.key;
    compared.inserting = first.inserting;
    compared.key = first.key;
    compared.departure = departure_of(facts);
    compared.why = why_text(compared.departure, facts);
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
