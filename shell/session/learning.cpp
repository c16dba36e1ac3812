#include "session/runner.h"

#include <utility>

namespace rbshell {

// With predict on, an insert or remove of one key is quizzed: the steps of
// each tree shown are logged as it runs, the trace stays out of the output
// (the quiz shows the steps), and what the command showed waits until the
// quiz is over. The command has run whole before the first question, so a
// quiz broken off leaves nothing half-changed, and undo takes the command
// back as any other.
void Runner::change_keys(void (Runner::*change)())
{
    quizzing = predicting && command.key_count == 1;
    if (quizzing) {
        quizzes.begin(shown, !options.echoed, options.echoed);
    }
    trace_hidden = quizzing;
    (this->*change)();
    trace_hidden = false;
    if (quizzing && result->errors.empty() && !result->stopped) {
        result->output = quizzes.start(std::move(result->output)).output;
    }
    if (!quizzing) {
        note_unquizzed();
    }
    quizzing = false;
}

// With predict on, a command of more keys than one runs without questions,
// and says so first, lest the learner wait for them.
void Runner::note_unquizzed()
{
    if (predicting && result->errors.empty() && !result->stopped) {
        result->output.insert(0, "predict asks about one key at a time: this command ran without "
                                 "questions\n");
    }
}

bool Runner::logging(TreeKind tree) const { return quizzing && quizzes.logs(tree); }

// try insert K, try remove K: the tree shown, copied for the learner to
// repair; the session's own trees stay as they are until done.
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
    const TreeKind tree = shown == Shown::variant ? TreeKind::variant : TreeKind::textbook;
    result->cost.copied += trees.size(tree);
    const LineReply reply = attempt.start(tree, trees.root(tree), trees.size(tree),
                                          command.inserting, command.keys.front().first, showing());
    if (!reply.error.empty()) {
        fail(reply.error);
        return;
    }
    result->output += reply.output;
}

void Runner::take_move()
{
    const LineReply reply = attempt.take(line, showing());
    if (!reply.error.empty()) {
        fail(reply.error);
        return;
    }
    result->output += reply.output;
    result->quit = reply.quit;
    if (attempt.done()) {
        finish_try();
    }
}

// done: the try's command runs as an ordinary insert or remove on the
// trees as they were before the try, without its trace (the verdict has
// told the steps). With done keep, the learner's tree then takes the
// tried tree's place as the command ends (put_learners_tree).
void Runner::finish_try()
{
    learners = attempt.finish();
    command.verb = learners.inserting ? Verb::insert : Verb::remove;
    command.keys.assign(1, KeyRange{learners.key, learners.key});
    command.key_count = 1;
    tried_line = (learners.inserting ? "insert " : "remove ") + std::to_string(learners.key);
    trace_hidden = true;
    if (learners.inserting) {
        insert_keys();
    } else {
        remove_keys();
    }
    trace_hidden = false;
    tried_line.clear();
    learners = {};
}

TryDriver::Showing Runner::showing() const
{
    return {
        options.quiet, {options.color, how.width != 0 ? how.width : options.width}, caption_text()};
}

} // namespace rbshell
