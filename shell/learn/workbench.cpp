/*
 * Runs one insertion or removal twice: whole, to learn the moves, steps and tree it leads to,
 * then, once the write log has taken that run back, again up to where its repair would begin.
 * start() does both; take() then turns each line into a rotation, a recolouring, a step back or
 * the end. Each move is kept with the log mark from before it, so taking it back is an undo to
 * that mark. Both runs share one numbering of nodes, which lets their moves be compared. verdict()
 * reads the tree still held, so it must come before finish().
 */
#include "learn/workbench.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <type_traits>
#include <utility>

#include "Red-Black.h"
#include "Textbook.h"
#include "commands/command.h"
#include "commands/words.h"
#include "core/shell_limits.h"
#include "core/step_record.h"
#include "core/tree_copy.h"
#include "learn/rule_watch.h"
#include "show/trace.h"

namespace rbshell {

namespace {

using Kind = Step::Kind;

// Thrown by the observer that stops an operation once the node is linked
// in or taken out; the tree then stops there, its links consistent.
struct Stopped {};

// Both runs of a try, and the textbook's on its copy, go through here. An observer set on the tree
// may throw Stopped out of either call, so nothing after them can be relied on to run.
template <typename Tree> void run(Tree& tree, bool inserting, std::int32_t key)
{
    if (inserting) {
        tree.ins(tree.get_root(), new Node(key));
    } else {
        std::ostringstream absent_line; // the tree's line for an absent key, not shown
        tree.del(tree.get_root(), key, absent_line);
    }
}

std::string operation(bool inserting, std::int32_t key)
{
    return (inserting ? "insert " : "remove ") + std::to_string(key);
}

// The words of a line (its comment taken off before).
std::vector<std::string_view> words_of(std::string_view line)
{
    std::vector<std::string_view> words;
    Words reader(line);
    for (std::string_view word = reader.next(); !word.empty(); word = reader.next()) {
        words.push_back(word);
    }
    return words;
}

// Tells what stood where a word was expected: for "rotate" alone, place 1 is past the end and the
// message ends in "found nothing".
std::string found(const std::vector<std::string_view>& words, std::size_t at)
{
    return at < words.size() ? quoted(words[at]) : "nothing";
}

// Reads the key at place `at`, where the line may be too short: "rotate left" has no word 2, and
// gets the message for an empty key instead of a read past the end.
bool read_key(const std::vector<std::string_view>& words, std::size_t at, std::int32_t& key,
              std::string& error)
{
    if (at < words.size()) {
        // The namespace has to be written out: this function's own name hides the one-word
        // read_key of rbshell from a plain call.
        return rbshell::read_key(words[at], key, error);
    }
    error = not_a_key({});
    return false;
}

// One line of the learner's, read.
struct Order {
    // Has no starting value: read_words sets it whenever it returns true, and it may be read only
    // then.
    enum class Verb { rotate_left, rotate_right, colour, back, done, done_keep } verb;
    std::int32_t key = 0;
    bool red = false;
};

// Reads the order at the front of the line and leaves words after it to read_order. On false,
// `order` may be half filled: "colour 4 green" has set the key to 4 but no verb.
bool read_words(const std::vector<std::string_view>& words, Order& order, std::string& error)
{
    // An empty line gives an empty verb, which matches no order and falls through to the last
    // message, "found nothing".
    const std::string_view verb = words.empty() ? std::string_view() : words[0];
    if (verb == "rotate") {
        if (words.size() < 2 || (words[1] != "left" && words[1] != "right")) {
            error = "expected left or right after rotate, found " + found(words, 1);
            return false;
        }
        order.verb = words[1] == "left" ? Order::Verb::rotate_left : Order::Verb::rotate_right;
        return read_key(words, 2, order.key, error);
    }
    if (verb == "colour" || verb == "color") {
        if (!read_key(words, 1, order.key, error)) {
            return false;
        }
        if (words.size() < 3 || (words[2] != "red" && words[2] != "black")) {
            error = "expected red or black after the key, found " + found(words, 2);
            return false;
        }
        order.verb = Order::Verb::colour;
        order.red = words[2] == "red";
        return true;
    }
    if (verb == "back") {
        order.verb = Order::Verb::back;
        return true;
    }
    if (verb == "done") {
        // A second word other than keep is not refused here: "done now" reads as done, which takes
        // one word, and read_order then refuses "now".
        const bool keep = words.size() > 1 && words[1] == "keep";
        order.verb = keep ? Order::Verb::done_keep : Order::Verb::done;
        return true;
    }
    error = "expected rotate left K, rotate right K, colour K red|black, back, done or done "
            "keep, found " +
            found(words, 0);
    return false;
}

// How many words each order takes.
std::size_t words_taken(const Order& order)
{
    switch (order.verb) {
    case Order::Verb::rotate_left:
    case Order::Verb::rotate_right:
    case Order::Verb::colour:
        return 3;
    case Order::Verb::done_keep:
        return 2;
    default:
        return 1;
    }
}

// Reads a whole line: one order and nothing after it.
bool read_order(std::string_view line, Order& order, std::string& error)
{
    const std::vector<std::string_view> words = words_of(line);
    if (!read_words(words, order, error)) {
        return false;
    }
    // More words than the order takes means the index below is in range, and words[0] exists
    // because read_words refuses an empty line. For "back 3" one word is taken, so words[1], the
    // 3, is named.
    if (words.size() > words_taken(order)) {
        error =
            "unexpected " + quoted(words[words_taken(order)]) + " after " + std::string(words[0]);
        return false;
    }
    return true;
}

// The first node holding `key` on the way down from `node`, or null.
Node* first_holding(Node* node, std::int32_t key)
{
    // A rotation can leave an equal key on the left of its twin, but the walk stops at the upper
    // one before it has to choose a side.
    while (node != nullptr && node->get_key() != key) {
        node = key < node->get_key() ? node->get_lchild() : node->get_rchild();
    }
    return node;
}

} // namespace

// The operation runs whole first, with its steps told, and is written back:
// the tree it made, how, and by which moves, is what `done` compares with.
// Then it runs again, stopped once the node is linked in or taken out.
template <typename Tree>
void Workbench<Tree>::learn_the_algorithm(bool inserting, std::int32_t key, bool with_trees)
{
    their_steps.clear();
    steps_not_kept = 0;
    their_moves.clear();
    their_moves_cut = false;
    node_ids.clear();
    // Numbers start at 2 because 1 is set aside for the node linked in, which is a different
    // object in each run.
    next_id = 2;
    linked_in = nullptr;
    const WriteLog::Mark before = log->mark();
    WriteLog::Mark moved_from = 0; // where the moves not yet read begin in the log
    bool repairing = false;        // the node is linked in or taken out
    extra_black = {};
    RuleWatch rules;
    rules.start(tree->get_root());
    tree->set_observer([&](const Step& step) {
        // Only the first telling is kept: the extra black may be told of again later in the
        // repair, while the learner starts from its first place.
        if (step.kind == Kind::extra_black && !extra_black.told) {
            extra_black = {true, step.node, step.parent, step.is_right};
        }
        // `repairing` is still false at the step that opens the repair, so what was written up to
        // that step, linking or taking out included, is not counted as a move. From the next step
        // on, each stretch of the log is read.
        if (repairing) {
            read_moves(step, moved_from);
        } else if (step.kind == Kind::linked) {
            linked_in = step.node;
            node_ids[linked_in] = 1;
        }
        repairing = repairing || opens(step.kind);
        // Moves on at each step, also before the repair, so that the next read_moves sees only
        // what was written since this step.
        moved_from = log->mark();
        const std::vector<RuleBreak> breaks = rules.after(step, tree->get_root());
        // The limit cuts only the records. Moves and rules are dealt with above it, so the list of
        // moves does not stop where the told steps do.
        if (their_steps.size() >= MAX_TRACED_STEPS) {
            ++steps_not_kept;
            return;
        }
        StepRecord record = record_step(step, kind_of<Tree>(), tree->get_root(),
                                        {inserting, key, 0}, with_trees, breaks);
        put_in_words(record);
        their_steps.push_back(std::move(record));
    });
    run(*tree, inserting, key);
    // The observer refers to locals of this call, so it must be gone before the call returns.
    tree->set_observer({});
    if (repairing) {
        // Kind::linked stands in as a step that is no rotation, so that only the colours are read.
        read_moves(Step{Kind::linked}, moved_from); // a colour written after the last step
    }
    // Has to be taken before the undo, which puts the tree back as it was before the operation.
    theirs = shape_of(tree->get_root());
    log->undo(before);
    log->forget_undone();
}

// The moves the algorithm made up to `step`, since `from` in the log: the
// colours it changed (a node written an even number of times has the colour
// it had), then the rotation the step tells of. Every repair changes its
// colours before it rotates, in the same step or one before.
template <typename Tree> void Workbench<Tree>::read_moves(const Step& step, WriteLog::Mark from)
{
    // Each node counts once, at its first write, and with the colour it has now. For writes to
    // nodes A, B, A, the first A has an even count and is dropped, B is kept, and the last A is
    // passed over as a repeat.
    const std::vector<const Node*> coloured = log->coloured_since(from);
    for (std::size_t i = 0; i < coloured.size(); ++i) {
        const Node* node = coloured[i];
        const auto first = std::find(coloured.begin(), coloured.end(), node);
        const auto times = std::count(coloured.begin(), coloured.end(), node);
        if (first == coloured.begin() + static_cast<std::ptrdiff_t>(i) && times % 2 == 1) {
            keep_move(
                {Move::Kind::colour, node->get_key(), node->get_color() == RED, node_id(node)});
        }
    }
    if (step.kind == Kind::rotated_left || step.kind == Kind::rotated_right) {
        keep_move(
            {step.kind == Kind::rotated_left ? Move::Kind::rotate_left : Move::Kind::rotate_right,
             step.node->get_key(), false, node_id(step.node)});
    }
}

// The learner makes at most MAX_MOVES, so the algorithm's moves past twice
// as many are not needed to compare them.
template <typename Tree> void Workbench<Tree>::keep_move(const Move& move)
{
    if (their_moves.size() < 2 * MAX_MOVES) {
        their_moves.push_back(move);
    } else {
        their_moves_cut = true;
    }
}

// Gives a node the number it already has, or the next free one: the first new node gets 2, another
// gets 3, and asking for the first again gives 2. The numbers tell apart nodes with equal keys.
template <typename Tree> std::size_t Workbench<Tree>::node_id(const Node* node)
{
    const auto [at, added] = node_ids.try_emplace(node, next_id);
    next_id += added ? 1 : 0;
    return at->second;
}

// On a variant's tree, the textbook's repair of the same change, made on a
// copy of the tree: a learner who makes it is told so.
template <typename Tree>
void Workbench<Tree>::learn_the_textbooks(std::size_t size, bool inserting, std::int32_t key)
{
    // Stays null for a Textbook tree, whose own repair is already the one compared with. For RB
    // the copy must be taken while the tree is still as it was before the change.
    textbooks.reset();
    if constexpr (std::is_same_v<Tree, RB>) {
        const std::unique_ptr<Textbook> copy = tree_of<Textbook>(copy_of(tree->get_root(), size));
        run(*copy, inserting, key);
        textbooks = std::make_unique<TreeShape>(shape_of(copy->get_root()));
    }
}

template <typename Tree>
typename Workbench<Tree>::Reply Workbench<Tree>::start(Tree& tried, WriteLog& writes,
                                                       std::size_t size, bool inserting,
                                                       std::int32_t key, bool with_trees)
{
    Reply reply;
    // This holds after done as well: `tree` stays set for verdict() until finish() clears it. The
    // refusal leaves the try that is going on untouched.
    if (tree != nullptr) {
        reply.error = "a try is going on: say done first";
        return reply;
    }
    tree = &tried;
    log = &writes;
    learn_the_textbooks(size, inserting, key);
    learn_the_algorithm(inserting, key, with_trees);
    std::string stopped_at;
    bool absent = false;
    tree->set_observer([&](const Step& step) {
        if (opens(step.kind)) {
            absent = step.kind == Kind::absent;
            if (step.kind == Kind::linked) {
                // Erased before the new node is entered, since the new node may have been given
                // the same address; the other way round its number would be lost.
                node_ids.erase(linked_in); // gone with the run taken back
                node_ids[step.node] = 1;
            }
            StepRecord record =
                record_step(step, kind_of<Tree>(), tree->get_root(), {inserting, key, 0}, false);
            put_in_words(record);
            stopped_at = record.text;
            // Leaves the tree's operation from inside the observer, so no repair step after this
            // one runs. The words were put in `stopped_at` first, as the record does not outlive
            // the throw.
            throw Stopped{};
        }
    });
    try {
        run(*tree, inserting, key);
    } catch (const Stopped&) {
        // stopped right after the node was linked in or taken out
    }
    tree->set_observer({});
    // Clearing `tree` makes trying() false and lets another try start, as if this one had not been
    // asked for.
    if (absent) {
        tree = nullptr;
        reply.error = "no node holds " + std::to_string(key) + ": there is nothing to repair";
        return reply;
    }
    moves.clear();
    over = false;
    keep = false;
    reply.output = operation(inserting, key) + ": " + stopped_at + "\n";
    if (extra_black.told) {
        reply.output += "the extra black sits on " + extra_black.words() + "\n";
    }
    reply.output += "your turn: rotate left K, rotate right K, colour K red|black, back, done, "
                    "or done keep to go on from your tree\n";
    return reply;
}

// The places are worked out against the tree as it stands after the stopped run, not the one the
// first run ended with. Once a move is made the list is empty, and it comes back if all moves are
// taken back.
template <typename Tree> std::vector<PictureMark> Workbench<Tree>::start_marks() const
{
    if (!extra_black.told || tree == nullptr || !moves.empty()) {
        return {};
    }
    const std::vector<const Node*> order = nodes_in_order(tree->get_root());
    const auto place = [&](const Node* node) {
        const auto at = std::find(order.begin(), order.end(), node);
        return at == order.end() ? -1 : static_cast<std::int32_t>(at - order.begin());
    };
    // An extra black on a node is marked there. One in an empty place has no node of its own, so
    // it is marked by its parent and the side it is on.
    if (extra_black.at != nullptr) {
        return {{PictureMark::Kind::extra_black, place(extra_black.at)}};
    }
    return {{extra_black.right ? PictureMark::Kind::extra_black_right
                               : PictureMark::Kind::extra_black_left,
             place(extra_black.parent)}};
}

template <typename Tree>
typename Workbench<Tree>::Reply Workbench<Tree>::take(std::string_view line)
{
    Reply reply;
    Order order;
    // read_order writes its message straight into the reply, so a line it cannot read needs no
    // branch of its own.
    if (!trying()) {
        reply.error = "no try is going on";
    } else if (read_order(line, order, reply.error)) {
        switch (order.verb) {
        case Order::Verb::rotate_left:
        case Order::Verb::rotate_right:
            rotate(order.verb == Order::Verb::rotate_left, order.key, reply);
            break;
        case Order::Verb::colour:
            colour(order.key, order.red, reply);
            break;
        case Order::Verb::back:
            back(reply);
            break;
        case Order::Verb::done:
        case Order::Verb::done_keep:
            // Ends trying() but keeps the tree, the log and the moves, which verdict() still
            // needs.
            over = true;
            keep = order.verb == Order::Verb::done_keep;
            reply.done = true;
            reply.keep = keep;
            break;
        }
    }
    return reply;
}

template <typename Tree> std::vector<Move> Workbench<Tree>::moves_in_order() const
{
    std::vector<Move> made;
    made.reserve(moves.size());
    for (const Made& each : moves) {
        made.push_back(each.move);
    }
    return made;
}

// May be called only while `tree` is set, as it reads the learner's shape from it. The moves are
// compared whether or not the trees agree, while the algorithm's steps are copied only where they
// differ.
template <typename Tree> TryVerdict Workbench<Tree>::verdict() const
{
    TryVerdict verdict =
        grade(kind_of<Tree>(), shape_of(tree->get_root()), theirs, textbooks.get());
    verdict.moves = compare_moves(moves_in_order(), their_moves);
    if (!verdict.right) {
        for (const StepRecord& step : their_steps) {
            verdict.steps.push_back(step.text);
        }
        verdict.steps_not_kept = steps_not_kept;
    }
    verdict.keep = keep;
    return verdict;
}

// Writes nothing to the tree: the learner's changes stay in it and in the log, for the caller to
// keep or undo. The steps are emptied here, so algorithm_steps() must be read before.
template <typename Tree> void Workbench<Tree>::finish()
{
    tree = nullptr;
    log = nullptr;
    moves.clear();
    their_steps.clear();
    their_moves.clear();
    theirs = {};
    textbooks.reset();
    over = false;
}

template <typename Tree> Node* Workbench<Tree>::named(std::int32_t key, Reply& reply) const
{
    Node* node = first_holding(tree->get_root(), key);
    if (node == nullptr) {
        reply.error = "no node holds " + std::to_string(key);
    }
    return node;
}

// Asked before a move writes anything, so a refused move leaves both tree and log as they were.
template <typename Tree> bool Workbench<Tree>::room_for_move(Reply& reply) const
{
    if (moves.size() < MAX_MOVES) {
        return true;
    }
    reply.error =
        "a try keeps at most " + with_thousands(MAX_MOVES) + " moves: take some back, or say done";
    return false;
}

template <typename Tree> void Workbench<Tree>::rotate(bool left, std::int32_t key, Reply& reply)
{
    Node* node = named(key, reply);
    // A key that is not found ends the test at once, so its message is not replaced by the one
    // about room.
    if (node == nullptr || !room_for_move(reply)) {
        return;
    }
    // The child on the side away from the turn rises: with 5 as right child of 3, "rotate left 3"
    // lifts 5. It is looked up before the rotation, which changes the node's children.
    Node* rising = left ? node->get_rchild() : node->get_lchild();
    const std::string side = left ? "left" : "right";
    if (rising == nullptr) {
        reply.error = std::to_string(key) + " has no " + (left ? "right" : "left") + " child: a " +
                      side + " rotation at " + std::to_string(key) + " needs one";
        return;
    }
    // Read before the first write, so that an undo to it takes back the whole rotation.
    const WriteLog::Mark before = log->mark();
    if (left) {
        tree->left_rot(node);
    } else {
        tree->right_rot(node);
    }
    moves.push_back(
        {{left ? Move::Kind::rotate_left : Move::Kind::rotate_right, key, false, node_id(node)},
         before});
    reply.output = "rotated " + side + " at " + std::to_string(key) + ": " +
                   std::to_string(rising->get_key()) + " rises into its place\n";
}

template <typename Tree> void Workbench<Tree>::colour(std::int32_t key, bool red, Reply& reply)
{
    Node* node = named(key, reply);
    if (node == nullptr || !room_for_move(reply)) {
        return;
    }
    const std::string name = red ? "red" : "black";
    // True when the node has the asked colour: a red node asked to be red gives true == true.
    // Refusing it means each recolouring kept is a real change.
    if ((node->get_color() == RED) == red) {
        reply.error = std::to_string(key) + " is already " + name;
        return;
    }
    const WriteLog::Mark before = log->mark();
    // Written through the log and not on the node itself, since back() can undo only what the log
    // holds.
    log->set_color(node, red ? RED : BLACK);
    moves.push_back({{Move::Kind::colour, key, red, node_id(node)}, before});
    reply.output = std::to_string(key) + " made " + name + "\n";
}

// A move is taken back by writing back what it wrote.
template <typename Tree> void Workbench<Tree>::back(Reply& reply)
{
    if (moves.empty()) {
        reply.error = "no move to take back";
        return;
    }
    // Copied, because pop_back destroys the entry and its mark and key are needed after it.
    const Made last = moves.back();
    moves.pop_back();
    // Only the last move can be undone this way, as its mark has no later move's writes after its
    // own. The node keeps its number, so making the move again gives an equal Move.
    log->undo(last.before);
    log->forget_undone();
    const std::string key = std::to_string(last.move.key);
    switch (last.move.kind) {
    case Move::Kind::rotate_left:
        reply.output = "took back: rotate left at " + key + "\n";
        break;
    case Move::Kind::rotate_right:
        reply.output = "took back: rotate right at " + key + "\n";
        break;
    case Move::Kind::colour:
        reply.output = "took back: " + key + " made " + (last.move.red ? "red" : "black") + "\n";
        break;
    }
}

// The member templates are defined in this file, so they are made here for the two trees in use; a
// third kind of tree would need its own line to link.
template class Workbench<RB>;
template class Workbench<Textbook>;

} // namespace rbshell
