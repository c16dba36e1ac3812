#include "session/runner.h"

#include "commands/table.h"
#include "core/shell_limits.h"
#include "show/two_three_four_render.h"

namespace rbshell {

namespace {

std::string view_said(View view)
{
    switch (view) {
    case View::two_three_four:
        return "view 234: a change draws the 2-3-4 tree the tree stands for, and with steps on "
               "each step says what it is in 2-3-4 terms\n";
    case View::both:
        return "view both: a change draws the tree sideways, then the 2-3-4 tree it stands for, "
               "and with steps on each step says what it is in 2-3-4 terms\n";
    case View::red_black:
        break;
    }
    return "view rb: a change draws the tree sideways\n";
}

} // namespace

void Runner::choose_view(const Command& chosen)
{
    view = chosen.view;
    say(view_said(view));
    if (!options.quiet) {
        draw_after_change();
    }
}

// The 2-3-4 trees of the trees shown; an empty tree's has no lines, and
// unless quiet the shell says so, as print does.
void Runner::draw_234(bool captioned)
{
    if (keys_shown() == 0) {
        if (!options.quiet) {
            caption();
            say(shown == Shown::both ? "both trees are empty\n" : "the tree is empty\n");
        }
        return;
    }
    caption();
    result->output += trees_234(roots(), shown, how.width, captioned);
}

// What a change draws: the sideways picture, the 2-3-4 tree, or the one
// then the other, under the picture's caption.
void Runner::draw_in_view()
{
    if (view == View::two_three_four) {
        draw_234(false);
        return;
    }
    draw_picture();
    if (view == View::both && keys_shown() > 0 && result->errors.empty()) {
        result->output += trees_234(roots(), shown, how.width, true);
    }
}

// The steps of a tree are read in 2-3-4 terms while it is traced, the
// 2-3-4 tree is in view, and its steps are kept with the tree.
bool Runner::reads_234(TreeKind tree) const { return draws_234(view) && traced(tree); }

void Runner::begin_234(TreeKind tree)
{
    FourFollower& follower = followers.at(index_of(tree));
    if (reads_234(tree) && trees.size(tree) <= step_tree_keys()) {
        follower.begin(shape_of(trees.root(tree)));
    } else {
        follower.stop();
    }
}

// A traced step in 2-3-4 terms, kept beside its record; with steps on,
// its words and, while the tree is small enough to draw after a change,
// the 2-3-4 tree after it, indented below the step.
void Runner::trace_234(const Change& change, const StepRecord& record, bool shown_step)
{
    const FourStep four = followers.at(index_of(record.which)).follow(record);
    if (steps && shown_step && !change.trace_hidden && four.shown) {
        const std::size_t indent = 2 * static_cast<std::size_t>(record.depth) + 2;
        say(std::string(indent, ' ') + meaning_text(four.meaning) + "\n");
        if (record.tree.nodes.size() <= AUTO_PICTURE_LIMIT) {
            result->output +=
                text_234(record.tree, group_234(record.tree, four.extra), {false, 0, indent});
        }
    }
    result->fours.push_back(four);
}

// Records keep the whole tree while it has at most this many keys: as the
// options ask, and with the 2-3-4 tree in view, as many as a change draws.
std::size_t Runner::step_tree_keys() const
{
    const std::size_t drawn = draws_234(view) ? AUTO_PICTURE_LIMIT : 0;
    return std::max(options.step_tree_limit, drawn);
}

} // namespace rbshell
