/*
 * Decides whether an insertion or removal met a teaching case by searching the steps the tree
 * recorded. Small predicates over the step list are stored as function pointers in one static
 * table, beside the tree, the operation and the word that name the case. The lookups walk that
 * table and hand out pointers into it, so a case is known by its address and its place follows
 * from that address. The predicates keep no state and run nothing on a tree themselves.
 */
#include "exercise/cases.h"

#include <algorithm>

namespace rbshell {

namespace {

using Kind = Step::Kind;
using Steps = std::vector<StepRecord>;

bool has(const Steps& steps, Kind kind)
{
    return std::any_of(steps.begin(), steps.end(),
                       [kind](const StepRecord& step) { return step.kind == kind; });
}

// One step can list several broken rules, so the search is nested: a single mention of the rule,
// in whichever step, is enough. An empty step list gives false.
bool breaks(const Steps& steps, Rule rule)
{
    return std::any_of(steps.begin(), steps.end(), [rule](const StepRecord& step) {
        return std::any_of(step.broken.begin(), step.broken.end(),
                           [rule](const BrokenRule& broken) { return broken.rule == rule; });
    });
}

// A pass numbered from `first` on that the tree ran: a pass it reports
// always changes something.
bool runs_pass_from(const Steps& steps, std::size_t first)
{
    return std::any_of(steps.begin(), steps.end(), [first](const StepRecord& step) {
        return step.kind == Kind::pass && step.number >= first;
    });
}

bool red_uncle(const Steps& steps) { return has(steps, Kind::red_uncle); }
bool inner_child(const Steps& steps) { return has(steps, Kind::inner_child); }
bool outer_child(const Steps& steps) { return has(steps, Kind::outer_child); }

// A rotation within a pass after the first.
bool repeated_pass(const Steps& steps)
{
    // The number of the pass the walk is in, taken from the latest pass or settled record. For
    // pass 1, a rotation, pass 2, a rotation, the first rotation fails 1 > 1 and the second
    // returns true. A rotation before the first numbered record sees 0 and does not count.
    std::size_t pass = 0;
    for (const StepRecord& step : steps) {
        if (step.kind == Kind::pass || step.kind == Kind::settled) {
            pass = step.number;
        }
        if ((step.kind == Kind::rotated_left || step.kind == Kind::rotated_right) && pass > 1) {
            return true;
        }
    }
    return false;
}

bool red_pair(const Steps& steps) { return breaks(steps, Rule::no_red_pair); }
bool black_counts(const Steps& steps) { return breaks(steps, Rule::black_counts); }

bool leaf(const Steps& steps) { return has(steps, Kind::removed_leaf); }
bool left_only(const Steps& steps) { return has(steps, Kind::removed_left); }
bool successor(const Steps& steps) { return has(steps, Kind::removed_successor); }

// No node holds the key, and yet a pass of its search path runs.
bool absent(const Steps& steps) { return has(steps, Kind::absent) && runs_pass_from(steps, 1); }

// The key is taken out; the first pass is the one of its case, those after
// it run from the nodes on its search path.
bool search_path(const Steps& steps)
{
    // A removal whose passes are all numbered 1 does not meet this case; one with a pass numbered
    // 3 does. Refusing absent keys keeps the same steps from meeting both this case and `absent`.
    return !has(steps, Kind::absent) && runs_pass_from(steps, 2);
}

bool replaced_by_successor(const Steps& steps) { return has(steps, Kind::replaced_by_successor); }
bool sibling_red(const Steps& steps) { return has(steps, Kind::sibling_red); }
bool sibling_children_black(const Steps& steps) { return has(steps, Kind::sibling_children_black); }
bool near_child_red(const Steps& steps) { return has(steps, Kind::near_child_red); }
bool far_child_red(const Steps& steps) { return has(steps, Kind::far_child_red); }
bool absorbed(const Steps& steps) { return has(steps, Kind::extra_black_absorbed); }
bool at_root(const Steps& steps) { return has(steps, Kind::extra_black_at_root); }

constexpr TreeKind VARIANT = TreeKind::variant;
constexpr TreeKind TEXTBOOK = TreeKind::textbook;

} // namespace

const std::vector<ExerciseCase>& exercise_cases()
{
    // Built at the first call and not changed afterwards, so pointers to its rows stay valid while
    // the program runs. The order of the rows decides the indexes of the tallies, but a saved
    // record names cases by their words: rows can be moved without harm to it, while a renamed
    // word makes an old record unreadable. A word may recur, as `uncle` does for both trees, but
    // must be unique within one tree and operation, or case_named finds only the first.
    static const std::vector<ExerciseCase> cases{
        {VARIANT, true, "uncle",
         "a pass meets a red uncle: it recolours and goes on from the "
         "grandparent",
         red_uncle, false},
        {VARIANT, true, "inner", "a pass meets an inner child: it rotates at the parent",
         inner_child, false},
        {VARIANT, true, "outer",
         "a pass meets an outer child: it recolours and rotates at the grandparent", outer_child,
         false},
        {VARIANT, true, "repeated-pass", "a pass after the first rotates again", repeated_pass,
         false},
        {VARIANT, true, "red-pair", "the passes leave a red node above a red one", red_pair, false},
        {VARIANT, false, "leaf", "the node taken out is a leaf, cut off its parent", leaf, false},
        {VARIANT, false, "left", "the node taken out has only a left child, which takes its place",
         left_only, false},
        {VARIANT, false, "successor",
         "the node taken out has a right child: its successor takes its place", successor, false},
        {VARIANT, false, "absent",
         "no node holds the key, and the search path's passes still change the tree", absent, true},
        {VARIANT, false, "search-path", "a pass from a node on the search path changes the tree",
         search_path, false},
        {VARIANT, false, "black-counts",
         "the removal leaves a path short of a black: the black counts differ", black_counts,
         false},
        {TEXTBOOK, true, "uncle", "the fix-up meets a red uncle: it recolours", red_uncle, false},
        {TEXTBOOK, true, "inner", "the fix-up meets an inner child: it rotates at the parent",
         inner_child, false},
        {TEXTBOOK, true, "outer",
         "the fix-up meets an outer child: it recolours and rotates at the grandparent",
         outer_child, false},
        {TEXTBOOK, false, "successor",
         "the node taken out has two children: its successor takes its place and colour",
         replaced_by_successor, false},
        {TEXTBOOK, false, "red", "the extra black's sibling is red", sibling_red, false},
        {TEXTBOOK, false, "black",
         "the extra black's sibling is black with black children: the extra black moves up",
         sibling_children_black, false},
        {TEXTBOOK, false, "near", "the sibling's near child is red, its far child black",
         near_child_red, false},
        {TEXTBOOK, false, "far", "the sibling's far child is red: the extra black is gone",
         far_child_red, false},
        {TEXTBOOK, false, "absorbed", "the extra black sits on a red node, made black", absorbed,
         false},
        {TEXTBOOK, false, "root", "the extra black reaches the root and is dropped", at_root,
         false},
    };
    return cases;
}

// The pointers lead to rows of the static table, not into the returned vector, so they outlive it.
// case_named depends on this when it returns one of them from a temporary list.
std::vector<const ExerciseCase*> cases_of(TreeKind tree, bool inserting)
{
    std::vector<const ExerciseCase*> found;
    for (const ExerciseCase& exercise : exercise_cases()) {
        if (exercise.tree == tree && exercise.inserting == inserting) {
            found.push_back(&exercise);
        }
    }
    return found;
}

// The match is exact and case-sensitive, and an unknown word gives null, which the caller has to
// test for. The same word can give a different row for the other tree or operation.
const ExerciseCase* case_named(TreeKind tree, bool inserting, std::string_view word)
{
    for (const ExerciseCase* exercise : cases_of(tree, inserting)) {
        if (exercise->word == word) {
            return exercise;
        }
    }
    return nullptr;
}

std::size_t index_of(const ExerciseCase& exercise)
{
    // Pointer subtraction counts the rows from the start of the table, so the third row gives 2.
    // This holds only for a reference to a row of the table itself: a copy of a row, however
    // equal, lies outside the array and has no place in it.
    return static_cast<std::size_t>(&exercise - exercise_cases().data());
}

std::string words_of(const std::vector<const ExerciseCase*>& cases)
{
    std::string list;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The separator goes before a word, not after it. With three cases, i = 0 adds nothing, i
        // = 1 adds a comma, and i = 2, where i + 1 equals the size, adds " or ". The test for the
        // first word comes first, so a lone case gives just its word; an empty list gives an empty
        // string.
        list += i == 0 ? "" : i + 1 == cases.size() ? " or " : ", ";
        list += cases[i]->word;
    }
    return list;
}

} // namespace rbshell
