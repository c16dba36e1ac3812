#include "session/runner.h"

#include <utility>

#include "commands/table.h"
#include "commands/words.h"
#include "core/shell_limits.h"
#include "show/fit_to_width.h"
#include "show/marked_picture.h"
#include "show/trace.h"
#include "show/two_three_four_render.h"

namespace rbshell {

// With predict on, an insert or remove of one key is quizzed: the steps of
// each tree shown are logged as it runs, the trace stays out of the output
// (the quiz shows the steps), and what the command showed waits until the
// quiz is over. The command has run whole before the first question, so a
// quiz broken off leaves nothing half-changed, and undo takes the command
// back as any other.
void Runner::change_keys(Change& change, void (Runner::*run_keys)(Change&))
{
    change.quizzed = predicting && change.command.key_count == 1;
    if (change.quizzed) {
        quizzes.begin(shown, !options.echoed, options.echoed, options.color);
        quizzes.set_width(width());
    }
    change.trace_hidden = change.quizzed;
    (this->*run_keys)(change);
    if (change.quizzed && result->errors.empty() && !result->stopped) {
        result->output = quizzes.start(std::move(result->output)).output;
    }
    if (!change.quizzed) {
        note_unquizzed();
    }
}

// With predict on, a command of more keys than one runs without questions,
// and says so first, lest the learner wait for them.
void Runner::note_unquizzed()
{
    if (predicting && result->errors.empty() && !result->stopped) {
        result->output.insert(0,
                              fit_to_width("predict asks about one key at a time: this command ran "
                                           "without questions\n",
                                           width()));
    }
}

bool Runner::logging(const Change& change, TreeKind tree) const
{
    return change.quizzed && quizzes.logs(tree);
}

// try insert K, try remove K: the tree shown is the learner's to repair,
// its writes logged by its journal as a command begun, which done keeps or
// takes back.
void Runner::start_try(const Command& command)
{
    if (shown == Shown::both) {
        fail("try repairs one tree at a time: choose it first with tree variant or tree "
             "textbook");
        return;
    }
    if (command.inserting && !room_for(1)) {
        return;
    }
    const TreeKind tree = chosen();
    const bool with_trees =
        tracing() && options.step_tree_limit > 0 && trees.size(tree) < options.step_tree_limit;
    LineReply reply;
    trees.visit(tree, [&](auto& journal) {
        journal.begin_try();
        reply = attempt.start(journal.tree(), journal.writes(), journal.size(), command.inserting,
                              command.keys.front().first, with_trees);
        if (!reply.error.empty()) {
            journal.take_back();
        }
    });
    if (!reply.error.empty()) {
        fail(reply.error);
        return;
    }
    say(reply.output);
    draw_learners_tree();
}

// A line during a try: a command the table lets run meanwhile, or a move.
// A line that names another command is refused, naming what a try takes.
void Runner::take_move()
{
    Command read;
    if (read_command(line, read, error)) {
        if (!runs_during_try(read.verb)) {
            fail("during try " + attempt.operation() +
                 " the tree is yours to repair: rotate left K, rotate right K, colour K "
                 "red|black, back, done or done keep; print, check, report K and help show it, "
                 "quit gives the try up; found " +
                 quoted(verb_name(read.verb)));
        } else if (read.verb == Verb::quit) {
            say(attempt.give_up("quit").output);
            take_back_try();
            result->quit = true;
        } else if (read.verb != Verb::none) {
            (this->*spec_of(read.verb).handler)(read);
        }
        return;
    }
    if (command_named(Words(line).next()) != nullptr) {
        fail(error);
        return;
    }
    const LineReply reply = attempt.move(line);
    if (!reply.error.empty()) {
        fail(reply.error);
        return;
    }
    say(reply.output);
    if (attempt.done()) {
        finish_try();
    } else {
        draw_learners_tree();
    }
}

// After each move, as after each change: the learner's tree, in the view
// chosen, while it is small enough to be drawn every time; as the try
// starts, with where the extra black sits marked on the sideways picture.
void Runner::draw_learners_tree()
{
    if (options.quiet || attempt.size() > AUTO_PICTURE_LIMIT) {
        return;
    }
    const std::vector<PictureMark> marks = attempt.waiting().marks;
    if (marks.empty() || view == View::two_three_four) {
        draw_in_view();
        return;
    }
    caption();
    result->output += marked_picture(shape_of(root(attempt.tree())), marks, options.color);
    if (view == View::both) {
        result->output += trees_234(roots(), shown, how.width, true);
    }
}

void Runner::take_back_try()
{
    trees.visit(attempt.tree(), [](auto& journal) { journal.take_back(); });
}

// done: the learner's tree against the algorithm's. Then done keeps the
// learner's writes as the command on the tree tried, while the other tree
// takes the key as any command gives it; plain done takes the learner's
// writes back and runs the try's command as an ordinary insert or remove,
// without its trace (the verdict has told the steps).
void Runner::finish_try()
{
    const bool inserting = attempt.inserting();
    const std::int32_t key = attempt.key();
    const TreeKind tried = attempt.tree();
    std::vector<StepRecord> algorithm = attempt.algorithm_steps();
    const TryVerdict verdict = attempt.finish();
    say(verdict_text(verdict));
    result->attempt = verdict;
    if (verdict.keep) {
        if (tracing()) {
            result->steps.push_back(heading({inserting, key, 0}, tried));
            for (StepRecord& step : algorithm) {
                result->steps.push_back(std::move(step));
            }
        }
        keep_learners_tree(tried, inserting, key);
        return;
    }
    take_back_try();
    Command plain;
    plain.verb = inserting ? Verb::insert : Verb::remove;
    plain.keys.assign(1, KeyRange{key, key});
    plain.key_count = 1;
    Change change(plain);
    tried_line = (inserting ? "insert " : "remove ") + std::to_string(key);
    change.trace_hidden = true;
    if (inserting) {
        insert_keys(change);
    } else {
        remove_keys(change);
    }
    tried_line.clear();
}

// done keep: the tree tried keeps the learner's writes as its command; the
// other takes the key, which is in it (a removal's) or not (an insertion's)
// as it is in the tree tried, so that it changes too.
void Runner::keep_learners_tree(TreeKind tried, bool inserting, std::int32_t key)
{
    trees.visit(tried, [inserting](auto& journal) {
        if (inserting) {
            journal.added();
        } else {
            journal.lost();
        }
        journal.keep();
    });
    const TreeKind other = tried == TreeKind::variant ? TreeKind::textbook : TreeKind::variant;
    trees.visit(other, [](auto& journal) { journal.begin(1); });
    trees.set_observer(other, {});
    if (inserting) {
        trees.insert(other, key);
    } else {
        trees.remove(other, key, discard);
    }
    trees.visit(other, [](auto& journal) { journal.keep(); });
    kept.changed_without_steps("try " + std::string(inserting ? "insert " : "remove ") +
                               std::to_string(key));
    keep_within_budget();
    result->changed = true;
    if (!options.quiet) {
        draw_after_change();
    }
}

} // namespace rbshell
