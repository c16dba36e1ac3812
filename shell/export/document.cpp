/*
 * Turns the trees as they stand, or the recorded steps of a change, into figures for the format
 * writers. Steps are taken in recorded order: those of a hidden tree or without a stored tree are
 * dropped, the rest numbered and put in words. For 2-3-4 trees each step also goes through a
 * follower that carries state between steps, so order matters.
 */
#include "export/document.h"

#include <optional>
#include <utility>

#include "show/shown_trees.h"
#include "show/trace.h"
#include "show/two_three_four_render.h"
#include "show/two_three_four_steps.h"

namespace rbshell {

std::string caption_of(const Figure& figure)
{
    // Zero marks a tree, whose heading may be empty, so a caption can be empty too.
    if (figure.number == 0) {
        return figure.heading;
    }
    return figure.heading + ", step " + std::to_string(figure.number) + ": " + figure.text;
}

Document trees_document(const TreeRoots& roots, Shown shown, bool nil, bool four)
{
    Document document;
    document.nil = nil;
    document.four = four;
    for (const TreeKind tree : shown_trees(shown)) {
        Figure figure;
        figure.tree = tree;
        figure.shape = shape_of(roots.of(tree));
        figure.heading = shown == Shown::both ? std::string(tree_name(tree)) : std::string();
        document.figures.push_back(std::move(figure));
    }
    return document;
}

bool four_drawn(const Document& document, const Figure& figure)
{
    // An empty tree has no 2-3-4 drawing. A step must also have been marked by its follower, while
    // a plain tree needs no mark.
    return document.four && !figure.shape.nodes.empty() && (!document.steps || figure.four);
}

namespace {

// Follows each tree's steps in 2-3-4 terms, key by key, each key from the
// tree its last step left.
class FourSteps {
public:
    explicit FourSteps(const std::array<TreeShape, 2>& before) : trees(before) {}

    // The step's 2-3-4 tree and words, as the trace has them.
    void follow(const StepRecord& step, bool first_of_key, Figure& figure)
    {
        const std::size_t at = index_of(step.which);
        // The follower starts from the tree as it stood before the key, so this must come before
        // the step's own tree is stored below.
        if (first_of_key) {
            followers.at(at).begin(trees.at(at));
        }
        const FourStep four = followers.at(at).follow(step);
        trees.at(at) = step.tree;
        figure.four = four.shown;
        if (four.shown) {
            figure.four_text = meaning_text(four.meaning);
            figure.extra = four.extra;
        }
    }

private:
    std::array<TreeShape, 2> trees; // each tree as its last step left it
    std::array<FourFollower, 2> followers;
};

} // namespace

// A key's steps on one tree are numbered from 1; the next key, or the
// other tree, starts again.
Document steps_document(const std::vector<StepRecord>& steps, Shown shown, bool nil,
                        const std::array<TreeShape, 2>* before)
{
    Document document;
    document.steps = true;
    document.nil = nil;
    document.four = before != nullptr;
    std::optional<FourSteps> fours;
    if (before != nullptr) {
        fours.emplace(*before);
    }
    const StepRecord* previous = nullptr;
    std::size_t number = 0;
    for (const StepRecord& step : steps) {
        if (!shows(shown, step.which) || !step.has_tree) {
            continue;
        }
        // Both trees may take the same key, so tree and key index must both match: variant steps 1
        // and 2 are followed by textbook step 1. Comparing the index rather than the key keeps
        // apart a key given twice.
        const bool same_key = previous != nullptr && previous->which == step.which &&
                              previous->key_index == step.key_index;
        number = same_key ? number + 1 : 1;
        previous = &step;
        // A copy is worded, so the caller's steps keep their text and trees when these are moved
        // out.
        StepRecord worded = step;
        put_in_words(worded);
        Figure figure;
        if (fours) {
            fours->follow(step, !same_key, figure);
        }
        figure.tree = step.which;
        figure.heading =
            heading({step.inserting, step.key, step.key_index}, step.which, shown == Shown::both)
                .text;
        figure.number = number;
        figure.text = std::move(worded.text);
        figure.depth = worded.depth;
        figure.shape = std::move(worded.tree);
        document.figures.push_back(std::move(figure));
    }
    return document;
}

} // namespace rbshell
