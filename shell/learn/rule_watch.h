// The red-black rules, and a watch that tells, step by step, when one that
// held breaks. The rules: the root is black; no red node has a red child;
// every path down from a node to an absent child meets as many black
// nodes. Any tree of Nodes can be looked at.
//
// Both trees' fix-ups break a rule on purpose for a while and mend it: an
// insertion's red node under a red parent, the textbook removal's extra
// black. The watch allows exactly what the fix-up at work is about to mend:
// the current node of an insertion's fix-up (the node a variant's pass
// starts from, or moves up to) under a red parent, or as a red root; and the
// place where the textbook removal's extra black sits, which counts as one
// black more and not as red. Nothing else is allowed: a removal's unlink is
// no fix-up at work, so a red pair or a red root it makes is told there,
// before the pass from the node that took the removed one's place mends
// it. It judges the tree only once a step's work is done: a case that
// rotates next is judged with its rotation, and the textbook's splice with
// the extra black it owes (a textbook removal that owes none leaves a
// red-black tree as it was).

#ifndef RED_BLACK_SHELL_RULE_WATCH_H
#define RED_BLACK_SHELL_RULE_WATCH_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Red-Black.h"
#include "core/step_record.h"

namespace rbshell {

// The rule as `check` names it: "root is black", ...
std::string rule_name(Rule rule);

// The witnesses of broken rules (RuleBreak, core/step_record.h), each a
// line without its newline:
//   "the root 3(R) is red";
//   "now 6(R) is above 5(R)";
//   "black-heights now differ below 19: 1 on the left, 2 on the right",
// the black-heights of 19's two subtrees, as the textbook counts them: the
// black nodes on a path from the child down to an empty leaf, the empty
// leaf (the textbook's NIL) counted, 19 itself not.

// The rules the tree under `root` breaks, each with one witness, in the
// order of Rule: for red pairs and black counts the first met in a walk
// that finishes each node's left subtree, then its right, then the node
// (so the counts are told below a node whose two subtrees each keep the
// rule). Walks the whole tree, with a stack on the heap.
std::vector<RuleBreak> rules_broken(const Node* root);

// The first step after which a rule broke: its place among the steps told
// (from 1), its kind, and every rule it broke.
struct StepBreak {
    std::size_t step = 0;
    Step::Kind kind = Step::Kind::linked;
    std::vector<RuleBreak> breaks; // their nodes are cleared: the tree has moved on
};

// Told every step of one tree after it is made, the watch says which of
// the rules that have held since start() break with it: every one that a
// check of the whole tree, with the allowances above, would find broken.
//
// Cost: start() walks the whole tree once. After that the watch looks only
// where a step worked: at the nodes the step names, their parents and
// children, and for each of those whose black counts it checks, one path
// down each side (and, for the variant's successor, the left spine the
// removal itself walked down); so a step costs a few walks of at most the
// height, and nothing for a rule already broken. (The textbook tree keeps its height
// within 2 log2(n + 1); the variant's height is not bounded so.) Once a
// rule has broken it is not watched again until the next start(), which
// also learns whether it has since been mended.
class RuleWatch {
public:
    // Looks at the whole tree: the rules that hold now are watched. Call it
    // before the steps of a command, and whenever the tree has changed other
    // than by the steps told.
    void start(const Node* root);

    // The rules that held and now break, after `step`, the tree as it left
    // it; empty when none did. `root` is the tree's root.
    std::vector<RuleBreak> after(const Step& step, const Node* root);

    // Whether a rule is still watched: it held at start() and has not broken.
    bool watching(Rule rule) const;
    // The first step since start() after which a rule broke, if any.
    const std::optional<StepBreak>& first() const { return first_break; }

private:
    // Where the textbook removal's extra black sits: on `node`, or, when
    // that is null, on the absent child of `parent` on the side `is_right`.
    struct Hole {
        bool set = false;
        const Node* node = nullptr;
        const Node* parent = nullptr;
        bool is_right = false;
    };

    // A few distinct nodes, kept in place: a step names at most five and
    // completes at most one other, and their parents make twice as many.
    // (Kept in vectors, their allocations took most of the watch's time.)
    template <std::size_t Room> class Nodes {
    public:
        void add(const Node* node)
        {
            if (node != nullptr && std::find(begin(), end(), node) == end()) {
                kept.at(size) = node; // never past the room: see above
                ++size;
            }
        }
        const Node* const* begin() const { return kept.data(); }
        const Node* const* end() const { return kept.data() + size; }

    private:
        std::array<const Node*, Room> kept{};
        std::size_t size = 0;
    };
    using Named = Nodes<10>;

    // Where a step worked: the nodes it and the steps it completes name,
    // and a left spine whose links it changed, if any.
    struct Region {
        Named nodes;
        const Node* spine = nullptr;
    };

    void begin_operation();
    void carry(const Step& step);
    static void note(const Step& step, Named& nodes);
    std::vector<RuleBreak> judge(const Region& region, const Node* root);

    bool red(const Node* node) const;
    std::size_t blacks(const Node* node) const;
    std::size_t down(const Node* parent, bool right) const;
    std::optional<RuleBreak> root_break(const Node* root) const;
    std::optional<RuleBreak> red_pair_break(const Region& region) const;
    std::optional<RuleBreak> red_pair_at(const Node* child) const;
    std::optional<RuleBreak> black_break(const Named& named) const;

    std::array<bool, 3> held{};
    const Node* current = nullptr; // the insertion fix-up's node
    Hole hole;
    Step::Kind last_case = Step::Kind::linked; // the case a rotation completes
    Named carried;                             // nodes of a step judged with a later one
    std::size_t told = 0;
    std::optional<StepBreak> first_break;
};

// One change of a command: a key to insert or to remove.
struct KeyChange {
    bool inserting = true;
    std::int32_t key = 0;
};

// Runs `changes` on `tree` with a watch started on it and returns the first
// step after which a rule broke. Lines for absent keys go to `out`. The
// tree's observer is set for the run and none is left set.
std::optional<StepBreak> first_break(RB& tree, const std::vector<KeyChange>& changes,
                                     std::ostream& out);

} // namespace rbshell

#endif
