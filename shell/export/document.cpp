#include "export/document.h"

#include <utility>

#include "show/shown_trees.h"
#include "show/trace.h"

namespace rbshell {

std::string caption_of(const Figure& figure)
{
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

// A key's steps on one tree are numbered from 1; the next key, or the
// other tree, starts again.
Document steps_document(const std::vector<StepRecord>& steps, Shown shown, bool nil)
{
    Document document;
    document.steps = true;
    document.nil = nil;
    const StepRecord* previous = nullptr;
    std::size_t number = 0;
    for (const StepRecord& step : steps) {
        if (!shows(shown, step.which) || !step.has_tree) {
            continue;
        }
        const bool same_key = previous != nullptr && previous->which == step.which &&
                              previous->key_index == step.key_index;
        number = same_key ? number + 1 : 1;
        previous = &step;
        StepRecord worded = step;
        put_in_words(worded);
        Figure figure;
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
