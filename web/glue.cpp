// The page's way into the shell: one command line in, one JSON answer out.
//
// rb_run(text, length, number, brief) runs one line, the `length` bytes at
// `text`, through the shell's session (naming line `number` in its errors,
// unless 0) and returns (only the first five if `brief`):
//   line         the line as the address should keep it (a `random` without
//                a seed gets the seed it ran with, so a link repeats it),
//                as the session keeps it
//   errors       the shell's error messages (any error: nothing changed)
//   verb         the command's name as typed ("" for a blank line, a comment
//                or a line with an error)
//   changed      whether the tree is not what it was before the line
//   quit         whether the line was quit
//   output       what the shell printed for the line
//   tree         the tree after the line (see snapshot.h), with its size and
//                height, and `check`, what the drawing marks, after a check
//   picture      the library's sideways picture of the tree, byte for byte,
//                or null past a size, with pictureBytes, its size
//   steps        each step of the line's insertions and removals: its text,
//                the tree after it (or null) and the ids of the nodes it
//                touched; stepsNote says what was left out
// rb_state() answers the same for the tree as it stands, running nothing;
// rb_reset() starts again from an empty tree with no undo history.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "Red-Black.h"
#include "Survey.h"
#include "command.h"
#include "json.h"
#include "session.h"
#include "snapshot.h"

namespace {

// Steps are recorded for lines whose keys, times the height they work at,
// stay under this; a bigger line would hold millions of steps.
constexpr std::size_t STEP_WORK_LIMIT = 200'000;
// The session records the whole tree at a step while it has at most this
// many keys.
constexpr std::size_t STEP_TREE_KEYS = 200;
// The trees of one line's steps, all together, are sent while they hold at
// most this many nodes; later steps come without their tree.
constexpr std::size_t STEP_TREE_NODES = 300'000;
// A picture costs a line per node, each as long as the node is deep, so a
// tall tree's picture grows with the square of its height. Past this many
// bytes the page gets its size instead.
constexpr std::size_t PAGE_PICTURE_BYTES = 4U << 20U;

rbshell::Options page_options()
{
    rbshell::Options options;
    options.quiet = true; // the page shows the picture on its own
    options.step_tree_limit = STEP_TREE_KEYS;
    return options;
}

struct Page {
    rbshell::Session session{page_options()};
    rbshell::Result result;
    rbshell::TreeShape shape;
    NodeIds ids;
    std::string answer;
};

std::unique_ptr<Page>& current_page()
{
    static std::unique_ptr<Page> one = std::make_unique<Page>();
    return one;
}

Page& page() { return *current_page(); }

// How much stepping a command will do, roughly: its keys, times the height
// each works at (the tree may grow by the keys themselves).
std::size_t step_work(const rbshell::Command& command, std::size_t height)
{
    std::size_t keys = 0;
    if (command.verb == rbshell::Verb::insert || command.verb == rbshell::Verb::remove) {
        keys = command.key_count;
    } else if (command.verb == rbshell::Verb::random) {
        keys = command.count;
    }
    return keys * (height + keys + 1);
}

void write_picture(Json& json, const RB& tree)
{
    const std::size_t bytes = survey(tree.get_root()).picture_bytes;
    json.key("picture");
    if (bytes > PAGE_PICTURE_BYTES) {
        json.null();
    } else {
        std::ostringstream picture;
        tree.display(picture, tree.get_root(), nullptr, false);
        json.string(picture.str());
    }
    json.key("pictureBytes").number(static_cast<long long>(bytes));
}

void write_refs(Json& json, const rbshell::TraceStep& step, const NodeIds& ids)
{
    json.begin_array();
    for (const rbshell::NodeRef* ref : {&step.node, &step.parent, &step.uncle, &step.grandparent}) {
        if (ref->present && ref->position >= 0) {
            json.number(ids.at(ref->position));
        }
    }
    json.end_array();
}

// The steps, each tree numbered from the tree before it. Returns whether
// the last step's tree was sent, so the final tree's ids follow from it.
bool write_steps(Json& json, Page& p)
{
    std::size_t nodes_sent = 0;
    bool followed = true;
    json.key("steps").begin_array();
    for (const rbshell::TraceStep& step : p.result.steps) {
        json.begin_object().key("text").string(step.text);
        json.key("depth").number(step.depth);
        const bool send =
            followed && step.has_tree && nodes_sent + step.tree.nodes.size() <= STEP_TREE_NODES;
        json.key("tree");
        if (send) {
            const bool linked = step.kind == Step::Kind::linked && step.node.present;
            p.ids.follow(step.tree, linked ? step.node.position : -1);
            write_tree(json, step.tree, p.ids);
            json.key("touched");
            write_refs(json, step, p.ids);
            nodes_sent += step.tree.nodes.size();
        } else {
            json.null().key("touched").begin_array().end_array();
            // A key's heading changes nothing; any other step may have.
            followed = followed && step.depth == 0;
        }
        json.end_object();
    }
    json.end_array();
    return followed;
}

void write_errors(Json& json, const rbshell::Result& result)
{
    json.key("errors").begin_array();
    for (const std::string& error : result.errors) {
        json.string(error);
    }
    json.end_array();
}

void write_steps_note(Json& json, bool unrecorded, bool followed)
{
    if (unrecorded) {
        json.key("stepsNote")
            .string(
                "The steps of this line were not recorded: the page records them for lines whose "
                "keys times (the height plus the keys) stay within " +
                std::to_string(STEP_WORK_LIMIT) + ".");
    } else if (!followed) {
        json.key("stepsNote")
            .string("Some steps are listed without the tree drawn as it was: the page draws "
                    "the tree at each step while it has at most " +
                    std::to_string(STEP_TREE_KEYS) + " keys, and up to " +
                    std::to_string(STEP_TREE_NODES) + " nodes over all the steps of a line.");
    }
}

// Numbers the nodes of the tree as it stands: the ones numbered last if the
// line changed nothing, or if every step that changed the tree was
// numbered; else (undo, clear, a big line) afresh.
void number_tree(Page& p, bool followed)
{
    p.shape = p.session.shape();
    const bool numbered = p.result.steps.empty() ? !p.result.changed : followed;
    if (numbered) {
        p.ids.follow(p.shape);
    } else {
        p.ids.renew(p.shape);
    }
}

void write_tree_as_it_stands(Json& json, const Page& p, bool checked)
{
    const std::size_t height = survey(p.session.tree().get_root()).height;
    json.key("size").number(static_cast<long long>(p.shape.nodes.size()));
    json.key("height").number(static_cast<long long>(height));
    json.key("tree");
    write_tree(json, p.shape, p.ids);
    if (checked) {
        json.key("check");
        write_check(json, p.shape, p.ids);
    }
    write_picture(json, p.session.tree());
}

const char* keep(Page& p, const Json& json)
{
    p.answer = json.text();
    return p.answer.c_str();
}

// What a full answer tells beyond what every one does.
struct Extras {
    bool steps_unrecorded = false; // the line stepped too much for its steps to be recorded
    bool check = false;            // the line was check: say what the drawing marks
    std::string_view verb;         // the line's verb, "" if none or unreadable
};

// What every answer starts with: the line, its errors, its verb, whether it
// changed the tree and whether it was quit.
void write_head(Json& json, const rbshell::Result& result, std::string_view verb)
{
    json.begin_object().key("line").string(result.kept_line);
    write_errors(json, result);
    json.key("verb").string(verb);
    json.key("changed").boolean(result.changed);
    json.key("quit").boolean(result.quit);
}

const char* answer(Page& p, const Extras& extras)
{
    Json json;
    write_head(json, p.result, extras.verb);
    json.key("output").string(p.result.output);
    const bool followed = write_steps(json, p);
    write_steps_note(json, extras.steps_unrecorded, followed);
    number_tree(p, followed);
    write_tree_as_it_stands(json, p, extras.check);
    json.end_object();
    return keep(p, json);
}

// The head alone, for lines whose tree no one will look at: an address's
// lines.
const char* brief_answer(Page& p, std::string_view verb)
{
    Json json;
    write_head(json, p.result, verb);
    json.end_object();
    return keep(p, json);
}

// The page draws the variant alone for now: a line that would show the
// textbook tree is refused, as a line with an error is, and changes nothing.
bool shows_only_the_variant(const rbshell::Command& command)
{
    return command.verb != rbshell::Verb::tree || command.shown == rbshell::Shown::variant;
}

void refuse_tree(Page& p, std::string_view typed, std::size_t line_number)
{
    p.result.clear();
    p.result.kept_line.assign(typed);
    p.result.errors.push_back(
        (line_number > 0 ? "line " + std::to_string(line_number) + ": " : std::string()) +
        "the page shows this library's tree alone: tree textbook and tree both are for "
        "red-black-shell");
}

bool steps_through_the_tree(rbshell::Verb verb)
{
    return verb == rbshell::Verb::insert || verb == rbshell::Verb::remove ||
           verb == rbshell::Verb::random;
}

} // namespace

extern "C" {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the page's one caller names them.
const char* rb_run(const char* text, int length, int line_number, int brief)
{
    Page& p = page();
    const std::string_view typed(text, length > 0 ? static_cast<std::size_t>(length) : 0);
    rbshell::Command command;
    std::string error;
    const bool readable = rbshell::read_command(typed, command, error);
    rbshell::RunOptions how;
    how.line_number = line_number > 0 ? static_cast<std::size_t>(line_number) : 0;
    // Steps are recorded for a line small enough.
    how.record_steps =
        brief == 0 && readable &&
        step_work(command, survey(p.session.tree().get_root()).height) <= STEP_WORK_LIMIT;
    if (readable && !shows_only_the_variant(command)) {
        refuse_tree(p, typed, how.line_number);
    } else {
        p.session.run(typed, p.result, how);
    }
    Extras extras;
    const bool ran = readable && p.result.errors.empty();
    extras.verb = ran ? rbshell::verb_name(command.verb) : std::string_view();
    if (brief != 0) {
        return brief_answer(p, extras.verb);
    }
    extras.steps_unrecorded = readable && steps_through_the_tree(command.verb) && !how.record_steps;
    extras.check = readable && command.verb == rbshell::Verb::check;
    return answer(p, extras);
}

// Starts again from an empty tree with no history, as a fresh page would.
void rb_reset() { current_page() = std::make_unique<Page>(); }

const char* rb_state()
{
    Page& p = page();
    p.result.clear();
    p.shape = p.session.shape();
    p.ids.renew(p.shape);
    return answer(p, Extras{});
}
}
