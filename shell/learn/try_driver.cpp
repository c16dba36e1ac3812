/*
 * Drives one try at a time through two workbenches, one for each tree class, and turns their
 * replies into the session's. Two flags hold the state: `active` alone means lines are still
 * taken, `active` with `ended` means the learner said done and the verdict is waiting, and neither
 * means idle. A successful start() opens the try, move() feeds it lines until the workbench
 * reports done, and finish() or give_up() closes it. `tried` picks the workbench that later calls
 * go to.
 */
#include "learn/try_driver.h"

#include <utility>

namespace rbshell {

namespace {

// A workbench's reply as a line's.
template <typename Reply> LineReply line_reply(const Reply& made)
{
    LineReply reply;
    reply.error = made.error;
    reply.output = made.output;
    return reply;
}

} // namespace

TryDriver::TryDriver() = default;

std::string TryDriver::help()
{
    return "try insert K links K in as the tree would (try remove K takes it out) and\n"
           "stops before any repair: the tree is yours. Repair it one move a line:\n"
           "rotate left K, rotate right K, colour K red|black; back takes the last move\n"
           "back. A key names the first node holding it from the root. print, check,\n"
           "report K and help show your tree; no other command runs meanwhile. done\n"
           "compares your tree with the algorithm's and goes on from the algorithm's, as\n"
           "an ordinary insert or remove; done keep goes on from yours. undo takes either\n"
           "back. Ctrl-C, quit or the end of the input give the try up: the tree stays as\n"
           "it was. A try works on the tree shown: with tree both, choose one first.\n";
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as `try insert K` reads.
void TryDriver::begin(TreeKind tree, std::size_t size, bool inserting, std::int32_t key)
{
    // Called only once the workbench has taken the try, so a refused start leaves the fields of
    // the earlier try as they were. With 7 keys, an insertion sets `keys` to 8 and a removal to 6.
    tried = tree;
    inserting_key = inserting;
    tried_key = key;
    keys = inserting ? size + 1 : size - 1; // a key no node holds is refused
    active = true;
    ended = false;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as `try insert K` reads.
LineReply TryDriver::start(RB& tree, WriteLog& log, std::size_t size, bool inserting,
                           std::int32_t key, bool with_trees)
{
    LineReply reply = line_reply(variant_bench.start(tree, log, size, inserting, key, with_trees));
    if (reply.error.empty()) {
        begin(TreeKind::variant, size, inserting, key);
    }
    return reply;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as `try insert K` reads.
LineReply TryDriver::start(Textbook& tree, WriteLog& log, std::size_t size, bool inserting,
                           std::int32_t key, bool with_trees)
{
    LineReply reply = line_reply(textbook_bench.start(tree, log, size, inserting, key, with_trees));
    if (reply.error.empty()) {
        begin(TreeKind::textbook, size, inserting, key);
    }
    return reply;
}

LineReply TryDriver::move(std::string_view line)
{
    if (!trying()) {
        LineReply reply;
        reply.error = "no try is going on";
        return reply;
    }
    // Cuts a trailing # remark before the workbench reads the move; with no # in the line, find
    // gives npos and substr keeps all of it.
    const std::string_view typed = line.substr(0, line.find('#'));
    bool done = false;
    LineReply reply;
    if (tried == TreeKind::variant) {
        const auto made = variant_bench.take(typed);
        reply = line_reply(made);
        done = made.done;
    } else {
        const auto made = textbook_bench.take(typed);
        reply = line_reply(made);
        done = made.done;
    }
    // Once this is true trying() is false, so a further line is refused until finish() has run.
    ended = done;
    return reply;
}

LineReply TryDriver::give_up(Abandon why)
{
    return give_up(std::string(why == Abandon::interrupted ? "interrupted" : "the input ended"));
}

LineReply TryDriver::give_up(const std::string& why)
{
    LineReply reply;
    // Also taken when done was already said: the reply is then empty and the try stays open for
    // finish().
    if (!trying()) {
        return reply;
    }
    reply.output = why + ": try " + operation() + " is given up; the tree is as it was before it\n";
    end();
    return reply;
}

const std::vector<StepRecord>& TryDriver::algorithm_steps() const
{
    return tried == TreeKind::variant ? variant_bench.algorithm_steps()
                                      : textbook_bench.algorithm_steps();
}

TryVerdict TryDriver::finish()
{
    // The verdict must be taken before end(), which finishes the workbench it is read from.
    TryVerdict verdict =
        tried == TreeKind::variant ? variant_bench.verdict() : textbook_bench.verdict();
    end();
    return verdict;
}

void TryDriver::end()
{
    // Finishes both workbenches, whichever was used. `tried`, the key and `keys` keep their
    // values, so tree(), key() and size() still answer for the try just ended.
    variant_bench.finish();
    textbook_bench.finish();
    active = false;
    ended = false;
}

Waiting TryDriver::waiting() const
{
    Waiting waiting;
    // A try that is done but not finished waits for no move, so it too gives the default.
    if (!trying()) {
        return waiting;
    }
    waiting.what = Awaiting::move;
    waiting.tree = tried;
    waiting.operation = operation();
    waiting.moves =
        tried == TreeKind::variant ? variant_bench.moves_made() : textbook_bench.moves_made();
    waiting.marks =
        tried == TreeKind::variant ? variant_bench.start_marks() : textbook_bench.start_marks();
    return waiting;
}

std::string TryDriver::operation() const
{
    return (inserting_key ? "insert " : "remove ") + std::to_string(tried_key);
}

} // namespace rbshell
