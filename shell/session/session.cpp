/*
 * Forwards each call to the Runner that the session owns, which holds the trees, the settings and
 * the quiz or try going on. Calls that can move a command, quiz or try along then copy the
 * runner's waiting state into the result. The trees are handed out as references into the runner,
 * so they live no longer than the session.
 */
#include "session/session.h"

#include "session/runner.h"

namespace rbshell {

Session::Session(Options options) : impl(std::make_unique<Runner>(options)) {}
// Defined here, where Runner is complete: session.h only declares it, and unique_ptr could not
// delete it there.
Session::~Session() = default;

void Session::run(std::string_view line, Result& result, const RunOptions& how)
{
    impl->run(line, result, how);
    // Read after the line has run, since the line itself may begin or end a quiz or try.
    result.waiting = impl->waiting();
}

Result Session::run(std::string_view line, const RunOptions& how)
{
    Result result;
    run(line, result, how);
    return result;
}

void Session::abandon(Result& result, Abandon why)
{
    impl->abandon(result, why);
    result.waiting = impl->waiting();
}

void Session::go_on(Result& result, std::size_t slice_keys)
{
    impl->go_on(result, slice_keys);
    result.waiting = impl->waiting();
}

bool Session::going_on() const { return impl->going_on(); }

void Session::lines_echoed(bool echoed) { impl->lines_echoed(echoed); }

// During a try, the tree tried is the learner's.
const RB& Session::tree() const { return impl->trees.variant.tree(); }

const Textbook& Session::textbook() const { return impl->trees.textbook.tree(); }

const Node* Session::root(TreeKind which) const { return impl->root(which); }

std::size_t Session::size() const { return impl->size(); }
bool Session::steps_on() const { return impl->steps; }
bool Session::predicting() const { return impl->predicting; }
Shown Session::shown() const { return impl->shown; }
View Session::view() const { return impl->view; }
std::size_t Session::undo_depth() const { return impl->undo_depth(); }
std::size_t Session::undo_bytes() const
{
    // The same sum that keep_within_budget() holds to UNDO_BYTES.
    return impl->trees.variant.bytes() + impl->trees.textbook.bytes();
}
Awaiting Session::awaiting() const { return impl->awaiting(); }
Waiting Session::waiting() const { return impl->waiting(); }
TreeShape Session::shape(TreeKind which) const { return shape_of(root(which)); }
const Progress& Session::progress() const { return impl->record; }
Progress& Session::progress() { return impl->record; }

bool Session::exported(const ExportRequest& request, std::string& text, std::string& error)
{
    return impl->export_text(request, impl->options.width, text, error);
}

} // namespace rbshell
