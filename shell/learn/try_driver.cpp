#include "learn/try_driver.h"

#include <sstream>
#include <utility>

#include "Survey.h"
#include "commands/command.h"
#include "commands/table.h"
#include "commands/words.h"
#include "core/shape.h"
#include "core/shell_limits.h"
#include "session/session.h"
#include "session/trees.h"
#include "show/check_report.h"
#include "show/textbook_trace.h"
#include "show/trace.h"

namespace rbshell {

namespace {

template <typename Tree>
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as `try insert K` reads.
LineReply started(Workbench<Tree>& bench, const Node* root, std::size_t size, bool inserting,
                  std::int32_t key)
{
    std::unique_ptr<Tree> copy = tree_of<Tree>(copy_of(root, size));
    const auto reply = bench.start(copy, inserting, key);
    return {reply.error, reply.output, false, {}};
}

template <typename Tree> std::string drawn(const Tree& tree, bool color)
{
    std::ostringstream picture;
    tree.display(picture, tree.get_root(), nullptr, false);
    return color ? colored(picture.str()) : picture.str();
}

} // namespace

TryDriver::TryDriver()
    : variant_bench([](const Step& step) { return step_text(step); }),
      textbook_bench([](const Step& step) { return textbook_step_text(step); })
{
}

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

LineReply TryDriver::start(TreeKind tree, const Node* root, std::size_t size, bool inserting_key,
                           std::int32_t try_key, const Showing& showing)
{
    LineReply reply = tree == TreeKind::variant
                          ? started(variant_bench, root, size, inserting_key, try_key)
                          : started(textbook_bench, root, size, inserting_key, try_key);
    if (!reply.error.empty()) {
        return reply;
    }
    tried = tree;
    inserting = inserting_key;
    key = try_key;
    keys = inserting ? size + 1 : size - 1; // a key no node holds is refused
    active = true;
    ended = false;
    keep = false;
    reply.output += picture(showing);
    return reply;
}

// A line that reads as a command is one (if a try takes it); a line that
// starts with no command's name is a move, which the workbench reads.
LineReply TryDriver::take(std::string_view line, const Showing& showing)
{
    if (!trying()) {
        return {"no try is going on", {}, false, {}};
    }
    Command read;
    std::string error;
    if (read_command(line, read, error)) {
        if (!runs_during_try(read.verb)) {
            return {"during try " + operation() +
                        " the tree is yours to repair: rotate left K, rotate right K, colour K "
                        "red|black, back, done or done keep; print, check, report K and help "
                        "show it, quit gives the try up; found " +
                        quoted(verb_name(read.verb)),
                    {},
                    false,
                    {}};
        }
        return command(read, showing);
    }
    if (command_named(Words(line).next()) != nullptr) {
        return {error, {}, false, {}};
    }
    return move(line.substr(0, line.find('#')), showing);
}

LineReply TryDriver::move(std::string_view line, const Showing& showing)
{
    LineReply reply;
    if (tried == TreeKind::variant) {
        const auto made = variant_bench.take(line);
        reply = {made.error, made.output, false, {}};
        keep = variant_bench.keeps_learners();
    } else {
        const auto made = textbook_bench.take(line);
        reply = {made.error, made.output, false, {}};
        keep = textbook_bench.keeps_learners();
    }
    if (!reply.error.empty()) {
        return reply;
    }
    ended = tried == TreeKind::variant ? !variant_bench.trying() : !textbook_bench.trying();
    if (!ended) {
        reply.output += picture(showing);
    }
    return reply;
}

LineReply TryDriver::command(const Command& read, const Showing& showing)
{
    LineReply reply;
    switch (read.verb) {
    case Verb::print:
        reply.output = print(showing, reply.error);
        break;
    case Verb::check:
        reply.output = check_report(shape_of(root()));
        break;
    case Verb::report:
        reply.output = report(read.keys.front().first);
        break;
    case Verb::help:
        reply.output = help_text(read.topic);
        break;
    case Verb::quit:
        reply = give_up("quit");
        reply.quit = true;
        break;
    default:
        break;
    }
    return reply;
}

LineReply TryDriver::give_up(Abandon why)
{
    return give_up(why == Abandon::interrupted ? "interrupted" : "the input ended");
}

LineReply TryDriver::give_up(const std::string& why)
{
    LineReply reply;
    if (!trying()) {
        return reply;
    }
    reply.output = why + ": try " + operation() + " is given up; the tree is as it was before it\n";
    if (tried == TreeKind::variant) {
        variant_bench.finish();
    } else {
        textbook_bench.finish();
    }
    active = false;
    return reply;
}

TryDriver::Outcome TryDriver::finish()
{
    Outcome outcome;
    outcome.tree = tried;
    outcome.inserting = inserting;
    outcome.key = key;
    outcome.keep = keep;
    if (tried == TreeKind::variant) {
        std::unique_ptr<RB> tree = variant_bench.finish();
        if (keep) {
            outcome.variant = std::move(tree);
        }
    } else {
        std::unique_ptr<Textbook> tree = textbook_bench.finish();
        if (keep) {
            outcome.textbook = std::move(tree);
        }
    }
    active = false;
    ended = false;
    return outcome;
}

const Node* TryDriver::root() const
{
    return tried == TreeKind::variant ? variant().get_root() : textbook().get_root();
}

Waiting TryDriver::waiting() const
{
    Waiting waiting;
    if (!trying()) {
        return waiting;
    }
    waiting.what = Awaiting::move;
    waiting.tree = tried;
    waiting.operation = operation();
    waiting.moves =
        tried == TreeKind::variant ? variant_bench.moves_made() : textbook_bench.moves_made();
    return waiting;
}

// After each move, as after each change: the learner's tree, while it is
// small enough to be drawn every time.
std::string TryDriver::picture(const Showing& showing) const
{
    if (showing.quiet || keys > AUTO_PICTURE_LIMIT) {
        return {};
    }
    std::string error;
    return print(showing, error);
}

std::string TryDriver::print(const Showing& showing, std::string& error) const
{
    if (keys == 0) {
        return showing.quiet ? std::string() : showing.caption + "the tree is empty\n";
    }
    const Survey found = survey(root());
    if (found.picture_bytes > MAX_PICTURE_BYTES) {
        error = picture_refusal("the picture", found);
        return {};
    }
    return showing.caption + (tried == TreeKind::variant
                                  ? drawn(variant(), showing.drawing.color)
                                  : drawn(textbook(), showing.drawing.color));
}

std::string TryDriver::report(std::int32_t sought) const
{
    const Node* node = find_key(root(), sought);
    if (node == nullptr) {
        return "no node holds " + std::to_string(sought) + "\n";
    }
    std::ostringstream text;
    node->print(text);
    return text.str();
}

std::string TryDriver::operation() const
{
    return (inserting ? "insert " : "remove ") + std::to_string(key);
}

} // namespace rbshell
