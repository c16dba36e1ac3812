#include "learn/workbench.h"

#include <sstream>
#include <utility>

#include "Red-Black.h"
#include "Textbook.h"
#include "commands/command.h"
#include "commands/words.h"
#include "core/shape.h"
#include "core/shell_limits.h"
#include "core/step_record.h"
#include "session/trees.h"

namespace rbshell {

namespace {

using Kind = Step::Kind;

// Thrown by the observer that stops an operation once the node is linked
// in or taken out; the tree then stops there, its links consistent.
struct Stopped {};

template <typename Tree> void run(Tree& tree, bool inserting, std::int32_t key)
{
    if (inserting) {
        tree.ins(tree.get_root(), new Node(key));
    } else {
        std::ostringstream absent_line; // the tree's line for an absent key, not shown
        tree.del(tree.get_root(), key, absent_line);
    }
}

std::string name_of(const RB* /*tree*/) { return "the variant's tree"; }
std::string name_of(const Textbook* /*tree*/) { return "the textbook tree"; }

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

std::string found(const std::vector<std::string_view>& words, std::size_t at)
{
    return at < words.size() ? quoted(words[at]) : "nothing";
}

bool read_key(const std::vector<std::string_view>& words, std::size_t at, std::int32_t& key,
              std::string& error)
{
    if (at < words.size()) {
        return rbshell::read_key(words[at], key, error);
    }
    error = not_a_key({});
    return false;
}

// One line of the learner's, read.
struct Order {
    enum class Verb { rotate_left, rotate_right, colour, back, done, done_keep } verb;
    std::int32_t key = 0;
    bool red = false;
};

bool read_words(const std::vector<std::string_view>& words, Order& order, std::string& error)
{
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
    if (words.size() > words_taken(order)) {
        error =
            "unexpected " + quoted(words[words_taken(order)]) + " after " + std::string(words[0]);
        return false;
    }
    return true;
}

// --- Comparing the learner's tree with the algorithm's ---

bool same_tree(const TreeShape& mine, const TreeShape& theirs)
{
    if (mine.root != theirs.root || mine.nodes.size() != theirs.nodes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < mine.nodes.size(); ++i) {
        const ShapeNode& a = mine.nodes[i];
        const ShapeNode& b = theirs.nodes[i];
        if (a.key != b.key || a.red != b.red || a.parent != b.parent || a.left != b.left ||
            a.right != b.right) {
            return false;
        }
    }
    return true;
}

// Where a node hangs, and its colour: "the left child of 8 and red".
std::string place_of(const TreeShape& shape, std::int32_t place)
{
    const ShapeNode& node = shape.nodes[static_cast<std::size_t>(place)];
    const std::string colour = node.red ? " and red" : " and black";
    if (node.parent < 0) {
        return "the root" + colour;
    }
    const std::int32_t parent = shape.nodes[static_cast<std::size_t>(node.parent)].key;
    return std::string(place < node.parent ? "the left child of " : "the right child of ") +
           std::to_string(parent) + colour;
}

// The first node, level by level from the algorithm's root, whose parent
// or colour differs in the learner's tree. The two trees hold the same
// nodes in the same in-order places, and a node's parent and place in
// that order tell which child it is, so the first such node is the first
// difference.
std::string first_difference(const TreeShape& mine, const TreeShape& theirs,
                             const std::string& name)
{
    std::vector<std::int32_t> order;
    if (theirs.root >= 0) {
        order.push_back(theirs.root);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::int32_t place = order[i];
        const ShapeNode& a = mine.nodes[static_cast<std::size_t>(place)];
        const ShapeNode& b = theirs.nodes[static_cast<std::size_t>(place)];
        if (a.parent != b.parent || a.red != b.red) {
            return "the first node that differs, level by level from the root: " +
                   std::to_string(b.key) + ", " + place_of(theirs, place) + " in " + name +
                   ", is " + place_of(mine, place) + " in yours";
        }
        for (const std::int32_t child : {b.left, b.right}) {
            if (child >= 0) {
                order.push_back(child);
            }
        }
    }
    return "the trees differ";
}

std::string tagged(const TreeShape& shape, std::int32_t place)
{
    const ShapeNode& node = shape.nodes[static_cast<std::size_t>(place)];
    return std::to_string(node.key) + (node.red ? "(R)" : "(B)");
}

bool same_keys(const TreeShape& mine, const TreeShape& theirs)
{
    if (mine.nodes.size() != theirs.nodes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < mine.nodes.size(); ++i) {
        if (mine.nodes[i].key != theirs.nodes[i].key) {
            return false;
        }
    }
    return true;
}

// Whether the learner's tree keeps the red-black rules, and the keys.
std::string validity(const TreeShape& mine, const TreeShape& theirs)
{
    const Findings found = check_tree(mine);
    std::vector<std::string> broken;
    if (found.root_red) {
        broken.push_back("the root " + tagged(mine, mine.root) + " is red");
    }
    if (!found.red_pairs.empty()) {
        const auto& pair = found.red_pairs.front();
        broken.push_back(tagged(mine, pair.first) + " has a red child " +
                         tagged(mine, pair.second));
    }
    if (found.fewest.blacks != found.most.blacks) {
        broken.push_back("paths down meet from " + std::to_string(found.fewest.blacks) + " to " +
                         std::to_string(found.most.blacks) + " black nodes");
    }
    const std::string keys =
        same_keys(mine, theirs) ? "holding the same keys" : "but its keys differ";
    if (broken.empty()) {
        return "your tree is still a valid red-black tree, " + keys;
    }
    std::string text = "your tree is not a valid red-black tree: ";
    for (std::size_t i = 0; i < broken.size(); ++i) {
        text += (i == 0 ? "" : "; ") + broken[i];
    }
    return text + " (" + keys + ")";
}

std::string validity_line(const RB* /*tree*/, const TreeShape& /*mine*/,
                          const TreeShape& /*theirs*/)
{
    return {}; // the variant's trees need not keep the rules
}

std::string validity_line(const Textbook* /*tree*/, const TreeShape& mine, const TreeShape& theirs)
{
    return validity(mine, theirs) + "\n";
}

// The first node holding `key` on the way down from `node`, or null.
Node* first_holding(Node* node, std::int32_t key)
{
    while (node != nullptr && node->get_key() != key) {
        node = key < node->get_key() ? node->get_lchild() : node->get_rchild();
    }
    return node;
}

} // namespace

template <typename Tree> Workbench<Tree>::Workbench(StepText text) : text(std::move(text)) {}

template <typename Tree> typename Workbench<Tree>::Reply
Workbench<Tree>::start(std::unique_ptr<Tree>& tree, bool inserting, std::int32_t key)
{
    Reply reply;
    if (learner != nullptr) {
        reply.error = "a try is going on: say done first";
        return reply;
    }
    std::unique_ptr<Tree> copy = tree_of<Tree>(copy_of(tree->get_root(), 0));
    std::string stopped_at;
    bool absent = false;
    tree->set_observer([&](const Step& step) {
        if (opens(step.kind)) {
            absent = step.kind == Kind::absent;
            stopped_at = text(step);
            throw Stopped{};
        }
    });
    try {
        run(*tree, inserting, key);
    } catch (const Stopped&) {
        // stopped right after the node was linked in or taken out
    }
    tree->set_observer({});
    if (absent) {
        reply.error = "no node holds " + std::to_string(key) + ": there is nothing to repair";
        return reply;
    }
    steps.clear();
    steps_not_kept = 0;
    copy->set_observer([this](const Step& step) {
        if (steps.size() < MAX_TRACED_STEPS) {
            steps.push_back(text(step));
        } else {
            ++steps_not_kept;
        }
    });
    run(*copy, inserting, key);
    copy->set_observer({});
    learner = std::move(tree);
    algorithm = std::move(copy);
    moves.clear();
    over = false;
    keep_learners = false;
    reply.output = operation(inserting, key) + ": " + stopped_at +
                   "\nyour turn: rotate left K, rotate right K, colour K red|black, back, done, "
                   "or done keep to go on from your tree\n";
    return reply;
}

template <typename Tree>
typename Workbench<Tree>::Reply Workbench<Tree>::take(std::string_view line)
{
    Reply reply;
    Order order;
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
            done(order.verb == Order::Verb::done_keep, reply);
            break;
        }
    }
    return reply;
}

template <typename Tree> std::unique_ptr<Tree> Workbench<Tree>::finish()
{
    std::unique_ptr<Tree> result = std::move(keep_learners ? learner : algorithm);
    learner.reset();
    algorithm.reset();
    moves.clear();
    steps.clear();
    over = false;
    return result;
}

template <typename Tree> Node* Workbench<Tree>::named(std::int32_t key, Reply& reply) const
{
    Node* node = first_holding(learner->get_root(), key);
    if (node == nullptr) {
        reply.error = "no node holds " + std::to_string(key);
    }
    return node;
}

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
    if (node == nullptr || !room_for_move(reply)) {
        return;
    }
    Node* rising = left ? node->get_rchild() : node->get_lchild();
    const std::string side = left ? "left" : "right";
    if (rising == nullptr) {
        reply.error = std::to_string(key) + " has no " + (left ? "right" : "left") + " child: a " +
                      side + " rotation at " + std::to_string(key) + " needs one";
        return;
    }
    if (left) {
        learner->left_rot(node);
    } else {
        learner->right_rot(node);
    }
    moves.push_back({left ? Move::Kind::left : Move::Kind::right, node, 0});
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
    if ((node->get_color() == RED) == red) {
        reply.error = std::to_string(key) + " is already " + name;
        return;
    }
    moves.push_back({Move::Kind::colour, node, node->get_color()});
    node->set_color(red ? RED : BLACK);
    reply.output = std::to_string(key) + " made " + name + "\n";
}

// A rotation is taken back by the opposite one at the node that rose,
// which is now the parent of the node that went down.
template <typename Tree> void Workbench<Tree>::back(Reply& reply)
{
    if (moves.empty()) {
        reply.error = "no move to take back";
        return;
    }
    const Move move = moves.back();
    moves.pop_back();
    const std::string key = std::to_string(move.node->get_key());
    switch (move.kind) {
    case Move::Kind::left:
        learner->right_rot(move.node->get_parent());
        reply.output = "took back: rotate left at " + key + "\n";
        break;
    case Move::Kind::right:
        learner->left_rot(move.node->get_parent());
        reply.output = "took back: rotate right at " + key + "\n";
        break;
    case Move::Kind::colour:
        move.node->set_color(move.colour);
        reply.output =
            "took back: " + key + " made " + (move.colour == RED ? "black" : "red") + "\n";
        break;
    }
}

template <typename Tree> void Workbench<Tree>::done(bool keep, Reply& reply)
{
    const TreeShape mine = shape_of(learner->get_root());
    const TreeShape theirs = shape_of(algorithm->get_root());
    const std::string name = name_of(learner.get());
    if (same_tree(mine, theirs)) {
        reply.output = "right: the same shape and colours as " + name + "\n";
    } else {
        reply.output = "not " + name + ": " + first_difference(mine, theirs, name) + "\n";
        reply.output += "the steps that make " + name + ":\n";
        for (const std::string& step : steps) {
            reply.output += "  " + step + "\n";
        }
        if (steps_not_kept > 0) {
            reply.output += "  and " + with_thousands(steps_not_kept) + " more steps\n";
        }
        reply.output += validity_line(learner.get(), mine, theirs);
    }
    reply.output += keep ? "going on from your tree\n" : "going on from " + name + "\n";
    over = true;
    keep_learners = keep;
    reply.done = true;
}

template class Workbench<RB>;
template class Workbench<Textbook>;

} // namespace rbshell
