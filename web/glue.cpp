// The page's way into the shell: one command line in, one JSON answer out.
//
// The session runs every command on two trees, the variant (this library's
// tree) and the textbook tree; `tree variant|textbook|both` chooses which
// the answers show, as it chooses what the shell shows.
//
// rb_run(text, length, number, brief) runs one line, the `length` bytes at
// `text`, through the shell's session (naming line `number` in its errors,
// unless 0) and returns (only the first seven if `brief`, then `recordable`,
// whether the line's steps are few enough to be recorded had it run in
// full, `exercise` if the line started or ended an instance, and the output
// of an answer to a quiz):
//   line         the line as the address should keep it (a `random` without
//                a seed gets the seed it ran with, so a link repeats it),
//                as the session keeps it
//   errors       the shell's error messages (any error: nothing changed)
//   verb         the command's name as typed ("" for a blank line, a comment,
//                a line with an error, or a line a quiz or a try took)
//   changed      whether the trees are not what they were before the line
//   quit         whether the line was quit
//   awaiting     what the session takes the next line for: "command", an
//                "answer" to a quiz's question or a "move" of a try
//   waiting      null, or the question waiting, with its menu (`choices`,
//                each its `word` and `text`) and `step`, how many of its
//                tree's steps were shown before it; or the try going on: its
//                `operation` and the `moves` made and not taken back; each
//                with its `tree`
//   output       what the shell printed for the line
//   predicting   whether predict is on
//   shown        the trees shown: "variant", "textbook" or "both"
//   view         what a change draws: "rb", "234" or "both"; with the 2-3-4
//                tree in view, each step has `fourStep` (two_three_four_json.h:
//                its words, the keys it moved and the 2-3-4 tree after it,
//                or null for a step that changes nothing) and each tree
//                `four`, its grouping as it stands (null past 20,000 keys)
//   steps        each step of the line's insertions and removals on the
//                trees shown: its text, the tree that took it (`which`), the
//                rules it broke (`broken`, their witnesses), the tree after
//                it (or null) and the ids of the nodes it touched; stepsNote
//                says what was left out
//   difference   with both: where the trees first differ after this line's
//                steps went apart, and why, as the shell says it; else ""
//   trees        each tree shown, in the shell's order: its `name`, the
//                tree after the line (see snapshot.h) with its size and
//                height, `check`, what the drawing marks, after a check,
//                and `picture`, the library's sideways picture, byte for
//                byte, or null past a size, with pictureBytes, its size
//   apart        with both: where the trees as they stand first differ
//                (the first node, level by level, not in the same place
//                with the same colour), or null when they are alike
//   exercise     the instance the line `started` (its mode, tree, operation,
//                case, seed, keys, key, replay line and `exercise` line) or
//                null; the `grade` of the instance it ended ("right",
//                "missed", "forfeited", or null) with its `case` and the
//                case's `tally`; and whether the record of exercises was
//                `recorded`, changed
// rb_exercise_cases(), rb_progress(), rb_load_progress(text, length) and
// rb_reset_progress() tell every case, give the record of exercises (its
// text and each case's tally), put a kept record in its place, and empty it.
//
// export typed as a line is refused: a page writes no files, its Export
// buttons save what export would write.
//
// rb_export(words) answers {text} with the file `export` would write for
// `words`, its format and then nil and steps ("svg nil steps"), the same
// text the shell's export writes, or {error}. rb_worksheet(seed, count,
// tree, kinds, latex) answers {sheet, answers, names} with the two files
// `red-black-shell --worksheet` writes for the same options (kinds as
// --kinds takes them, "" for all; the names for the prefix "worksheet-SEED"),
// or {error}.
// rb_state() answers the same for the trees as they stand, running nothing;
// rb_abandon() breaks off the quiz or the try waiting, as Ctrl-C at the
// shell's prompt does, and answers in full; rb_reset() starts again from
// empty trees with no undo history, keeping the record of exercises.
//
// A quiz's steps come with the line that starts it, every one, for the page
// to show as the answers let them through; the trees and pictures of that
// and every later answer are the trees the command made. A try's trees are
// the learner's, and `done` comes with the steps the algorithm took.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "Printer.h"
#include "Survey.h"
#include "commands/command.h"
#include "commands/table.h"
#include "commands/words.h"
#include "core/which_tree.h"
#include "exercise/cases.h"
#include "exercise/exercise_text.h"
#include "exercise/progress.h"
#include "json.h"
#include "session/session.h"
#include "show/departure.h"
#include "show/shown_trees.h"
#include "snapshot.h"
#include "two_three_four_json.h"
#include "worksheet/files.h"
#include "worksheet/worksheet.h"

namespace {

// Steps are recorded for lines whose keys, times the height they work at,
// added up over the trees shown, stay under this; a bigger line would hold
// millions of steps.
constexpr std::size_t STEP_WORK_LIMIT = 200'000;
// The session records the whole tree at a step while it has at most this
// many keys.
constexpr std::size_t STEP_TREE_KEYS = 200;
// The trees of one line's steps, all together, are sent while they hold at
// most this many nodes; later steps come without their tree.
constexpr std::size_t STEP_TREE_NODES = 300'000;
// With the 2-3-4 tree in view, each tree as it stands comes with its
// grouping while it has at most this many keys, as many as the page draws.
constexpr std::size_t FOUR_TREE_KEYS = 20'000;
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

// One of the two trees as the page last got it.
struct Drawn {
    rbshell::TreeShape shape;
    NodeIds ids;
    bool sent = false; // it was in the last full answer, numbered by `ids`
};

struct Page {
    rbshell::Session session{page_options()};
    rbshell::Result result;
    std::array<Drawn, 2> trees; // the variant, the textbook tree
    std::string answer;
};

std::unique_ptr<Page>& current_page()
{
    static std::unique_ptr<Page> one = std::make_unique<Page>();
    return one;
}

Page& page() { return *current_page(); }

// Whether a command's keys go through the trees step by step.
bool steps_through_the_tree(rbshell::Verb verb)
{
    return verb != rbshell::Verb::none && rbshell::spec_of(verb).steps;
}

// How much stepping a command will do, roughly: its keys, times the height
// each works at (the tree may grow by the keys themselves), for each tree
// shown. Counted in 64 bits: a million keys times a million levels.
std::uint64_t step_work(const rbshell::Command& command, const rbshell::Session& session)
{
    const std::uint64_t keys = steps_through_the_tree(command.verb) ? command.key_count : 0;
    std::uint64_t work = 0;
    for (const rbshell::TreeKind tree : rbshell::shown_trees(session.shown())) {
        work += keys * (survey(session.root(tree)).height + keys + 1);
    }
    return work;
}

void write_picture(Json& json, const Node* root)
{
    const std::size_t bytes = survey(root).picture_bytes;
    json.key("picture");
    if (bytes > PAGE_PICTURE_BYTES) {
        json.null();
    } else {
        std::ostringstream picture;
        print_sideways(picture, root);
        json.string(picture.str());
    }
    json.key("pictureBytes").number(static_cast<long long>(bytes));
}

void write_refs(Json& json, const rbshell::StepRecord& step, const NodeIds& ids)
{
    json.begin_array();
    for (const rbshell::NodeMark* ref :
         {&step.node, &step.parent, &step.uncle, &step.grandparent, &step.sibling}) {
        if (ref->present && ref->position >= 0) {
            json.number(ids.at(ref->position));
        }
    }
    json.end_array();
}

std::string_view rule_name(rbshell::Rule rule)
{
    switch (rule) {
    case rbshell::Rule::root_black:
        return "root_black";
    case rbshell::Rule::no_red_pair:
        return "no_red_pair";
    case rbshell::Rule::black_counts:
        break;
    }
    return "black_counts";
}

// A node a record names, as its id in the tree sent with the step, or null
// when that tree was not sent.
void write_id(Json& json, const rbshell::NodeMark& node, const NodeIds* ids)
{
    if (ids != nullptr && node.present && node.position >= 0) {
        json.number(ids->at(node.position));
    } else {
        json.null();
    }
}

// The rules the step broke: each rule by name, the nodes its witness names
// (by id, in the step's tree), the subtrees' black-heights for
// black_counts, and the witness as the shell words it.
void write_broken(Json& json, const rbshell::StepRecord& step, const NodeIds* ids)
{
    json.key("broken").begin_array();
    for (const rbshell::BrokenRule& rule : step.broken) {
        json.begin_object().key("rule").string(rule_name(rule.rule));
        json.key("node");
        write_id(json, rule.node, ids);
        json.key("above");
        write_id(json, rule.above, ids);
        json.key("left").number(static_cast<long long>(rule.left));
        json.key("right").number(static_cast<long long>(rule.right));
        json.key("witness").string(rule.witness).end_object();
    }
    json.end_array();
}

// With the 2-3-4 tree in view, what the step is in its terms, and the
// 2-3-4 tree after it when the step's tree was sent; else nothing.
void write_four_of(Json& json, const Page& p, const rbshell::StepRecord& step, bool sent)
{
    const std::size_t at = static_cast<std::size_t>(&step - p.result.steps.data());
    if (at >= p.result.fours.size()) {
        return;
    }
    const rbshell::FourStep& four = p.result.fours[at];
    json.key("fourStep");
    if (four.shown || four.meaning.half) {
        write_four_step(json, step, four, p.trees.at(rbshell::index_of(step.which)).ids, sent);
    } else {
        json.null();
    }
}

// Whether each tree's steps were all sent with their trees, so that its
// final tree's ids follow from its last step's.
using Followed = std::array<bool, 2>;

// The steps, each tree numbered from that tree's tree before it.
Followed write_steps(Json& json, Page& p)
{
    std::size_t nodes_sent = 0;
    Followed followed{true, true};
    json.key("steps").begin_array();
    for (const rbshell::StepRecord& step : p.result.steps) {
        const std::size_t which = rbshell::index_of(step.which);
        json.begin_object().key("text").string(step.text);
        json.key("depth").number(step.depth);
        json.key("which").string(rbshell::tree_name(step.which));
        const bool send = followed.at(which) && step.has_tree &&
                          nodes_sent + step.tree.nodes.size() <= STEP_TREE_NODES;
        json.key("tree");
        if (send) {
            NodeIds& ids = p.trees.at(which).ids;
            const bool linked = step.kind == Step::Kind::linked && step.node.present;
            ids.follow(step.tree, linked ? step.node.position : -1);
            write_tree(json, step.tree, ids);
            json.key("touched");
            write_refs(json, step, ids);
            write_broken(json, step, &ids);
            nodes_sent += step.tree.nodes.size();
        } else {
            json.null().key("touched").begin_array().end_array();
            write_broken(json, step, nullptr);
            // A key's heading changes nothing; any other step may have.
            followed.at(which) = followed.at(which) && step.depth == 0;
        }
        write_four_of(json, p, step, send);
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

bool took_steps(const rbshell::Result& result, rbshell::TreeKind tree)
{
    for (const rbshell::StepRecord& step : result.steps) {
        if (step.which == tree) {
            return true;
        }
    }
    return false;
}

// Numbers the nodes of a tree as it stands: the ones numbered last if it
// was sent last and the line changed nothing, or if every step that changed
// it was numbered; else (undo, clear, a big line, a tree not shown till
// now) afresh.
void number_tree(Page& p, rbshell::TreeKind tree, bool followed)
{
    Drawn& drawn = p.trees.at(rbshell::index_of(tree));
    drawn.shape = p.session.shape(tree);
    const bool stepped = took_steps(p.result, tree);
    if (drawn.sent && (stepped ? followed : !p.result.changed)) {
        drawn.ids.follow(drawn.shape);
    } else {
        drawn.ids.renew(drawn.shape);
    }
}

void write_tree_as_it_stands(Json& json, const Page& p, rbshell::TreeKind tree, bool checked)
{
    const Drawn& drawn = p.trees.at(rbshell::index_of(tree));
    const Node* root = p.session.root(tree);
    json.begin_object().key("name").string(rbshell::tree_name(tree));
    json.key("size").number(static_cast<long long>(drawn.shape.nodes.size()));
    json.key("height").number(static_cast<long long>(survey(root).height));
    json.key("tree");
    write_tree(json, drawn.shape, drawn.ids);
    if (checked) {
        json.key("check");
        write_check(json, drawn.shape, drawn.ids);
    }
    if (rbshell::draws_234(p.session.view())) {
        json.key("four");
        if (drawn.shape.nodes.size() <= FOUR_TREE_KEYS) {
            write_four(json, drawn.shape, rbshell::group_234(drawn.shape), drawn.ids, true);
        } else {
            json.null();
        }
    }
    write_picture(json, root);
    json.end_object();
}

// Each tree shown, numbered; the others are not sent, and are numbered
// afresh when they are shown again.
void write_trees(Json& json, Page& p, const Followed& followed, bool checked)
{
    const rbshell::Shown shown = p.session.shown();
    json.key("trees").begin_array();
    for (const rbshell::TreeKind tree : {rbshell::TreeKind::variant, rbshell::TreeKind::textbook}) {
        Drawn& drawn = p.trees.at(rbshell::index_of(tree));
        if (rbshell::shows(shown, tree)) {
            number_tree(p, tree, followed.at(rbshell::index_of(tree)));
            write_tree_as_it_stands(json, p, tree, checked);
        }
        drawn.sent = rbshell::shows(shown, tree);
    }
    json.end_array();
}

// With both trees shown: where they first differ as they stand.
void write_apart(Json& json, const Page& p)
{
    if (p.session.shown() != rbshell::Shown::both) {
        return;
    }
    const rbshell::NodeDifference apart = rbshell::first_node_difference(
        p.session.root(rbshell::TreeKind::variant), p.session.root(rbshell::TreeKind::textbook));
    json.key("apart");
    if (apart.found) {
        json.string(rbshell::node_difference_text(apart));
    } else {
        json.null();
    }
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

std::string_view awaiting_name(rbshell::Awaiting what)
{
    switch (what) {
    case rbshell::Awaiting::answer:
        return "answer";
    case rbshell::Awaiting::move:
        return "move";
    case rbshell::Awaiting::confirm:
        return "confirm";
    case rbshell::Awaiting::command:
        break;
    }
    return "command";
}

// The question or the try waiting, if any.
// The nodes to mark where a question or a try waits, by their places in
// key order in the tree it stands on: [{"kind":"asked"|"extra-black"|
// "extra-black-left"|"extra-black-right","place":3}].
void write_marks(Json& json, const std::vector<rbshell::PictureMark>& marks)
{
    using Kind = rbshell::PictureMark::Kind;
    json.key("marks").begin_array();
    for (const rbshell::PictureMark& mark : marks) {
        const char* kind = mark.kind == Kind::asked              ? "asked"
                           : mark.kind == Kind::extra_black      ? "extra-black"
                           : mark.kind == Kind::extra_black_left ? "extra-black-left"
                                                                 : "extra-black-right";
        json.begin_object().key("kind").string(kind).key("place").number(mark.position);
        json.end_object();
    }
    json.end_array();
}

void write_waiting(Json& json, const rbshell::Waiting& waiting)
{
    json.key("waiting");
    if (waiting.what == rbshell::Awaiting::command) {
        json.null();
        return;
    }
    json.begin_object().key("tree").string(rbshell::tree_name(waiting.tree));
    if (waiting.what == rbshell::Awaiting::answer) {
        json.key("question").string(waiting.question);
        json.key("choices").begin_array();
        for (const rbshell::Choice& choice : waiting.choices) {
            json.begin_object().key("word").string(choice.word);
            json.key("text").string(choice.text).end_object();
        }
        json.end_array();
        json.key("step").number(static_cast<long long>(waiting.step));
    } else if (waiting.what == rbshell::Awaiting::confirm) {
        json.key("question").string(waiting.question);
    } else {
        json.key("operation").string(waiting.operation);
        json.key("moves").number(static_cast<long long>(waiting.moves));
    }
    write_marks(json, waiting.marks);
    json.end_object();
}

// What a quiz said to the line, or null when it said nothing: its verdict
// ("right", "wrong", or "" when none was judged), the verdict as the shell
// words it, why, and the score of each quiz the line ended, with its tree's
// name and the shell's words.
void write_quiz(Json& json, const rbshell::QuizReply& quiz)
{
    using Kind = rbshell::Verdict::Kind;
    const Kind kind = quiz.verdict.kind;
    json.key("quiz");
    if (kind == Kind::none && quiz.scores.empty()) {
        json.null();
        return;
    }
    json.begin_object();
    json.key("verdict").string(kind == Kind::right ? "right" : kind == Kind::wrong ? "wrong" : "");
    json.key("said").string(rbshell::verdict_text(quiz.verdict));
    json.key("reason").string(quiz.verdict.reason);
    json.key("scores").begin_array();
    for (const rbshell::QuizReply::TreeScore& each : quiz.scores) {
        json.begin_object().key("tree").string(rbshell::tree_name(each.tree));
        json.key("named").boolean(quiz.named);
        json.key("right").number(static_cast<long long>(each.score.right));
        json.key("answered").number(static_cast<long long>(each.score.answered));
        json.key("unanswered").number(static_cast<long long>(each.score.unanswered));
        json.key("text").string(rbshell::score_text(each.score)).end_object();
    }
    json.end_array().end_object();
}

void write_spot(Json& json, const rbshell::NodeSpot& spot)
{
    json.begin_object().key("root").boolean(spot.root);
    json.key("parent").number(spot.parent);
    json.key("left").boolean(spot.left);
    json.key("red").boolean(spot.red).end_object();
}

// What a try's done said, or null: whether the learner's tree is the
// algorithm's, the first line the shell says of it, the first node that
// differs with its place in each tree, the moves compared, the line on the
// rules, and whether the learner's tree is kept.
// A move: {"kind":"rotate_left"|"rotate_right"|"colour","key":3,"red":false}.
void write_move(Json& json, const rbshell::Move& move)
{
    const char* kind = move.kind == rbshell::Move::Kind::rotate_left    ? "rotate_left"
                       : move.kind == rbshell::Move::Kind::rotate_right ? "rotate_right"
                                                                        : "colour";
    json.begin_object().key("kind").string(kind).key("key").number(move.key);
    json.key("red").boolean(move.red).end_object();
}

// The learner's moves against the algorithm's: how many were made and
// matched, the first that did not (or null), what the algorithm does there
// instead, and the shell's line on them.
void write_moves(Json& json, const rbshell::TryVerdict& attempt)
{
    const rbshell::MovesCompared& moves = attempt.moves;
    json.key("moves").begin_object().key("made").number(static_cast<long long>(moves.made));
    json.key("matched").number(static_cast<long long>(moves.matched)).key("wrong");
    if (moves.matched < moves.made) {
        write_move(json, moves.first_wrong);
    } else {
        json.null();
    }
    json.key("instead").begin_array();
    for (const rbshell::Move& move : moves.instead) {
        write_move(json, move);
    }
    json.end_array().key("said").string(rbshell::moves_line(attempt)).end_object();
}

void write_attempt(Json& json, const std::optional<rbshell::TryVerdict>& attempt)
{
    json.key("attempt");
    if (!attempt) {
        json.null();
        return;
    }
    json.begin_object().key("tree").string(rbshell::tree_name(attempt->tree));
    json.key("right").boolean(attempt->right);
    json.key("said").string(rbshell::verdict_line(*attempt));
    json.key("differs");
    if (attempt->node_differs) {
        json.begin_object().key("key").number(attempt->key);
        json.key("theirs");
        write_spot(json, attempt->theirs);
        json.key("mine");
        write_spot(json, attempt->mine);
        json.end_object();
    } else {
        json.null();
    }
    write_moves(json, *attempt);
    json.key("valid").string(rbshell::rules_line(*attempt));
    json.key("keep").boolean(attempt->keep).end_object();
}

// What every answer starts with: the line, its errors, its verb, whether it
// changed the tree, whether it was quit and what the next line is for, with
// the question or the try waiting.
void write_head(Json& json, const rbshell::Result& result, std::string_view verb)
{
    json.begin_object().key("line").string(result.kept_line);
    write_errors(json, result);
    json.key("verb").string(verb);
    json.key("changed").boolean(result.changed);
    json.key("quit").boolean(result.quit);
    json.key("awaiting").string(awaiting_name(result.waiting.what));
    write_waiting(json, result.waiting);
    write_quiz(json, result.quiz);
    write_attempt(json, result.attempt);
}

std::string_view operation_name(bool inserting) { return inserting ? "insert" : "remove"; }

void write_tally(Json& json, const rbshell::Tally& tally)
{
    json.begin_object().key("attempts").number(static_cast<long long>(tally.attempts));
    json.key("right").number(static_cast<long long>(tally.right));
    json.key("run").number(static_cast<long long>(tally.run));
    json.key("mastered").boolean(tally.mastered()).end_object();
}

void write_keys(Json& json, const std::vector<std::int32_t>& keys)
{
    json.begin_array();
    for (const std::int32_t key : keys) {
        json.number(key);
    }
    json.end_array();
}

// The instance a line started: what it is, the lines that replay it and
// the `exercise` line that gives it again.
void write_instance(Json& json, const rbshell::Instance& instance)
{
    const rbshell::ExerciseCase& exercise = *instance.exercise;
    json.begin_object().key("mode").string(instance.quiz ? "predict" : "try");
    json.key("tree").string(rbshell::tree_name(exercise.tree));
    json.key("operation").string(operation_name(exercise.inserting));
    json.key("case").string(exercise.word);
    json.key("what").string(exercise.what);
    json.key("seed").string(std::to_string(instance.seed));
    json.key("keys");
    write_keys(json, instance.keys);
    json.key("removed");
    write_keys(json, instance.removed);
    json.key("key").number(instance.key);
    json.key("replay").string(rbshell::replay_text(instance));
    json.key("line").string(rbshell::exercise_line(instance)).end_object();
}

std::string_view grade_name(rbshell::Grade grade)
{
    switch (grade) {
    case rbshell::Grade::right:
        return "right";
    case rbshell::Grade::missed:
        return "missed";
    case rbshell::Grade::forfeited:
        return "forfeited";
    case rbshell::Grade::none:
        break;
    }
    return "";
}

// What the line did to exercises: the instance it started, the grade of
// the one it ended with its case's tally, and whether the record changed.
void write_exercise(Json& json, const rbshell::ExerciseReply& reply)
{
    json.key("exercise").begin_object().key("started");
    if (reply.started) {
        write_instance(json, *reply.started);
    } else {
        json.null();
    }
    json.key("grade");
    if (reply.grade == rbshell::Grade::none) {
        json.null();
    } else {
        json.string(grade_name(reply.grade));
        json.key("case").string(reply.graded->word);
        json.key("tally");
        write_tally(json, reply.tally);
    }
    json.key("recorded").boolean(reply.recorded).end_object();
}

const char* answer(Page& p, const Extras& extras)
{
    Json json;
    write_head(json, p.result, extras.verb);
    json.key("output").string(p.result.output);
    json.key("predicting").boolean(p.session.predicting());
    json.key("shown").string(rbshell::shown_name(p.session.shown()));
    json.key("view").string(rbshell::view_name(p.session.view()));
    const Followed followed = write_steps(json, p);
    write_steps_note(json, extras.steps_unrecorded, followed[0] && followed[1]);
    json.key("difference").string(p.result.difference);
    write_trees(json, p, followed, extras.check);
    write_apart(json, p);
    write_exercise(json, p.result.exercise);
    json.end_object();
    return keep(p, json);
}

// The head alone, for lines whose tree no one will look at: an address's
// lines; with whether the line's steps could be recorded, and the output of
// an answer to a quiz, which is short and holds its verdict and any score.
const char* brief_answer(Page& p, std::string_view verb, bool recordable, bool answered)
{
    Json json;
    write_head(json, p.result, verb);
    json.key("recordable").boolean(recordable);
    const rbshell::ExerciseReply& exercise = p.result.exercise;
    if (exercise.started || exercise.grade != rbshell::Grade::none) {
        write_exercise(json, exercise);
    }
    if (answered) {
        json.key("output").string(p.result.output);
    }
    json.end_object();
    return keep(p, json);
}

// A line of export: a page writes no files.
const char* refuse_export(Page& p, std::string_view typed)
{
    p.result.clear();
    p.result.kept_line.assign(typed);
    p.result.errors.emplace_back("export writes files, which a page cannot: the Export buttons "
                                 "below the drawing save what it would write");
    return answer(p, Extras{});
}

const char* error_answer(Page& p, const std::string& error)
{
    Json json;
    json.begin_object().key("error").string(error).end_object();
    return keep(p, json);
}

bool read_tree_name(std::string_view name, rbshell::TreeKind& tree)
{
    for (const rbshell::TreeKind kind : {rbshell::TreeKind::variant, rbshell::TreeKind::textbook}) {
        if (name == rbshell::tree_name(kind)) {
            tree = kind;
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

const char* rb_export(const char* words)
{
    Page& p = page();
    rbshell::ExportRequest request;
    std::string error;
    std::string text;
    if (!rbshell::read_export_request(words, request, error) ||
        !p.session.exported(request, text, error)) {
        return error_answer(p, error);
    }
    Json json;
    json.begin_object().key("text").string(text).end_object();
    return keep(p, json);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as the page's one caller names them.
const char* rb_worksheet(const char* seed, int count, const char* tree, const char* kinds,
                         int latex)
{
    Page& p = page();
    rbshell::WorksheetOptions options;
    std::string error;
    if (rbshell::read_number(std::string_view(seed), options.seed) != rbshell::Number::ok) {
        return error_answer(p, "the seed is a whole number from 0 to 18446744073709551615");
    }
    if (count < 1 || static_cast<std::size_t>(count) > rbshell::MAX_EXERCISES) {
        return error_answer(p, "a worksheet holds 1 to " + std::to_string(rbshell::MAX_EXERCISES) +
                                   " exercises");
    }
    options.count = static_cast<std::size_t>(count);
    if (!read_tree_name(tree, options.tree)) {
        return error_answer(p, "a worksheet is on the variant or the textbook tree");
    }
    if (*kinds != '\0' && !rbshell::read_kinds(kinds, options.kinds, error)) {
        return error_answer(p, error);
    }
    const rbshell::Worksheet sheet = rbshell::make_worksheet(options);
    const rbshell::SheetFiles files = rbshell::sheet_files(sheet, latex != 0);
    Json json;
    json.begin_object().key("sheet").string(files.sheet);
    json.key("answers").string(files.answers).key("names").begin_array();
    for (const std::string& name :
         rbshell::sheet_names("worksheet-" + std::to_string(options.seed), latex != 0)) {
        json.string(name);
    }
    json.end_array().end_object();
    return keep(p, json);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the page's one caller names them.
const char* rb_run(const char* text, int length, int line_number, int brief)
{
    Page& p = page();
    const std::string_view typed(text, length > 0 ? static_cast<std::size_t>(length) : 0);
    rbshell::Command command;
    std::string error;
    const bool readable = rbshell::read_command(typed, command, error);
    const rbshell::Awaiting awaited = p.session.awaiting();
    if (readable && command.verb == rbshell::Verb::export_file &&
        awaited == rbshell::Awaiting::command) {
        return refuse_export(p, typed);
    }
    rbshell::RunOptions how;
    how.line_number = line_number > 0 ? static_cast<std::size_t>(line_number) : 0;
    // Steps are recorded for a line small enough, and for a try's moves:
    // done runs the try's one key as the algorithm does.
    const bool recordable = awaited == rbshell::Awaiting::move ||
                            (readable && step_work(command, p.session) <= STEP_WORK_LIMIT);
    how.record_steps = brief == 0 && recordable;
    p.session.run(typed, p.result, how);
    p.session.progress().kept(); // the page keeps the whole record after each line
    Extras extras;
    const bool ran = readable && p.result.errors.empty() && awaited == rbshell::Awaiting::command;
    extras.verb = ran ? rbshell::verb_name(command.verb) : std::string_view();
    if (brief != 0) {
        return brief_answer(p, extras.verb, recordable, awaited == rbshell::Awaiting::answer);
    }
    extras.steps_unrecorded = ran && steps_through_the_tree(command.verb) && !how.record_steps;
    // check during a try marks the learner's tree; during a quiz it is no answer.
    extras.check = readable && command.verb == rbshell::Verb::check && p.result.errors.empty() &&
                   awaited != rbshell::Awaiting::answer;
    return answer(p, extras);
}

// The commands the page offers, as the shell's table declares them (each
// its name, its line in help, empty for a command the line before names,
// and whether it steps), and the shell's limits.
const char* rb_commands()
{
    Json json;
    json.begin_object().key("commands").begin_array();
    for (const rbshell::CommandSpec& command : rbshell::COMMANDS) {
        if (command.on_page) {
            json.begin_object().key("name").string(command.name);
            json.key("help").string(command.help.empty() ? std::string()
                                                         : rbshell::help_line(command));
            json.key("steps").boolean(command.steps).end_object();
        }
    }
    json.end_array().key("limits").begin_object();
    json.key("keysPerCommand").number(static_cast<long long>(rbshell::MAX_KEYS_PER_COMMAND));
    json.key("treeSize").number(static_cast<long long>(rbshell::MAX_TREE_SIZE));
    json.key("undoCommands").number(static_cast<long long>(rbshell::UNDO_COMMANDS));
    json.key("undoBytes").number(static_cast<long long>(rbshell::UNDO_BYTES));
    json.key("lineBytes").number(static_cast<long long>(rbshell::MAX_LINE_BYTES));
    json.end_object().end_object();
    return keep(page(), json);
}

// Every case an exercise can be set on, by tree and operation, with what
// it is and whether a try can be set on it; and the run that masters one.
const char* rb_exercise_cases()
{
    Json json;
    json.begin_object().key("cases").begin_array();
    for (const rbshell::ExerciseCase& exercise : rbshell::exercise_cases()) {
        json.begin_object().key("tree").string(rbshell::tree_name(exercise.tree));
        json.key("operation").string(operation_name(exercise.inserting));
        json.key("case").string(exercise.word);
        json.key("what").string(exercise.what);
        json.key("quizOnly").boolean(exercise.quiz_only).end_object();
    }
    json.end_array().key("mastery").number(static_cast<long long>(rbshell::MASTERY_RUN));
    json.end_object();
    return keep(page(), json);
}

// The record of exercises: as text, the shell's own form, to keep; and
// each case's tally.
const char* rb_progress()
{
    const rbshell::Progress& progress = page().session.progress();
    Json json;
    json.begin_object().key("text").string(rbshell::record_text(progress));
    json.key("cases").begin_array();
    for (const rbshell::ExerciseCase& exercise : rbshell::exercise_cases()) {
        json.begin_object().key("tree").string(rbshell::tree_name(exercise.tree));
        json.key("operation").string(operation_name(exercise.inserting));
        json.key("case").string(exercise.word).key("tally");
        write_tally(json, progress.tally(exercise));
        json.end_object();
    }
    json.end_array().end_object();
    return keep(page(), json);
}

// Puts in a record kept before, the `length` bytes at `text`, in place of
// the one the session holds. One that cannot be read changes nothing; the
// answer says why: `problem` is "", "damaged" or "newer".
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the text, then its length.
const char* rb_load_progress(const char* text, int length)
{
    const std::string_view given(text, length > 0 ? static_cast<std::size_t>(length) : 0);
    rbshell::RecordReading reading = rbshell::read_record(given);
    if (reading.problem == rbshell::RecordReading::Problem::none) {
        page().session.progress() = std::move(reading.progress);
    }
    Json json;
    json.begin_object().key("problem");
    json.string(reading.problem == rbshell::RecordReading::Problem::none      ? ""
                : reading.problem == rbshell::RecordReading::Problem::damaged ? "damaged"
                                                                              : "newer");
    json.key("why").string(reading.why).end_object();
    return keep(page(), json);
}

// Empties the record of exercises (the page asks first).
void rb_reset_progress() { page().session.progress().reset(); }

// Starts again from empty trees with no history, as a fresh page would;
// the record of exercises stays.
void rb_reset()
{
    rbshell::Progress record = std::move(page().session.progress());
    current_page() = std::make_unique<Page>();
    page().session.progress() = std::move(record);
}

// Breaks off the quiz or the try waiting; the trees as they then stand.
const char* rb_abandon()
{
    Page& p = page();
    p.session.abandon(p.result, rbshell::Abandon::interrupted);
    return answer(p, Extras{});
}

// The trees as they stand, every node numbered afresh.
const char* rb_state()
{
    Page& p = page();
    p.result.clear();
    for (Drawn& drawn : p.trees) {
        drawn.sent = false;
    }
    return answer(p, Extras{});
}
}
