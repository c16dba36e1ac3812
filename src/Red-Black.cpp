#include "Red-Black.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The five segments a trunk can hold. The dash is U+2014 EM DASH.
constexpr std::string_view BLANK_SEGMENT = "    ";
constexpr std::string_view BAR_SEGMENT = "   |";
constexpr std::string_view ROOT_SEGMENT = "\u2014\u2014\u2014";
constexpr std::string_view RIGHT_SEGMENT = ".\u2014\u2014\u2014";
constexpr std::string_view LEFT_SEGMENT = "`\u2014\u2014\u2014";

// The width of a blank or a bar, the only segments a trunk holds while
// anything below its own line prints.
constexpr std::size_t TRUNK_WIDTH = 4;

// The longest key in decimal: "-2147483648".
constexpr std::size_t MAX_KEY_DIGITS = 11;

bool is_red(const Node* node) { return node != nullptr && node->get_color() == RED; }

// The search for a key, and the nodes it passed through on its way down.
// Most searches are short, so the deepest levels are kept in a buffer in
// the object itself; each time the buffer fills, its levels are spilled to
// the end of a heap list and the buffer starts again, so the list holds the
// upper levels, top first, and the buffer the deepest ones.
class SearchPath {
public:
    // Follows the search for `key` down from `node`, keeping every node it
    // passes, and returns the node holding the key, or null if none does.
    //
    // The buffer's room is checked once per group of LEVELS_PER_CHECK
    // levels rather than at every level: the inner loop's count is fixed,
    // so an optimised build unrolls it and a level needs no test of its own.
    // Checked at every level, removal took about 5 % more instructions.
    Node* follow(Node* node, int key)
    {
        std::size_t kept = 0; // a local, so that the loop keeps it in a register
        for (;;) {
            if (kept + LEVELS_PER_CHECK > buffer.size()) {
                spill(kept);
                kept = 0;
            }
            for (std::size_t level = 0; level < LEVELS_PER_CHECK; ++level) {
                if (node == nullptr) {
                    buffered = kept;
                    return nullptr;
                }
                const int here = node->get_key();
                Node* next = nullptr;
                if (key < here) {
                    next = node->get_lchild();
                } else if (here < key) {
                    next = node->get_rchild();
                } else {
                    buffered = kept;
                    return node;
                }
                buffer[kept++] = node;
                node = next;
            }
        }
    }

    // The nodes passed, not counting the one holding the key.
    std::size_t size() const { return spilled.size() + buffered; }

    // Visits the nodes passed from the deepest up: the buffer from its last
    // entry, then the spilled levels from the last spilled.
    template <typename Visit> void deepest_first(Visit visit) const
    {
        for (std::size_t i = buffered; i > 0; --i) {
            visit(buffer[i - 1]);
        }
        for (auto node = spilled.rbegin(); node != spilled.rend(); ++node) {
            visit(*node);
        }
    }

private:
    static constexpr std::size_t LEVELS_PER_CHECK = 8;

    // Moves the first `kept` levels of the buffer to the end of the spilled ones.
    void spill(std::size_t kept)
    {
        spilled.insert(spilled.end(), buffer.begin(), buffer.begin() + kept);
    }

    std::array<Node*, 64> buffer; // the deepest levels, the first `buffered` entries
    std::vector<Node*> spilled;   // the levels above those, top first
    std::size_t buffered = 0;
};

// The reporter a worker runs with when no observer is set. Every method is
// empty and inline, so that worker compiles to the algorithm alone.
struct Silent {
    void linked(const Node* /*node*/) {}
    void pass(const Node* /*node*/, std::size_t /*number*/, std::size_t /*count*/) {}
    void settled(const Node* /*node*/, std::size_t /*number*/, std::size_t /*last*/,
                 std::size_t /*count*/)
    {
    }
    void fix_case(Step::Kind /*kind*/, const Node* /*node*/) {}
    void rotated(Step::Kind /*kind*/, const Node* /*node*/) {}
    void root_black(const Node* /*root*/) {}
    void absent(int /*key*/) {}
    void removed_leaf(int /*key*/, const Node* /*parent*/) {}
    void removed(Step::Kind /*kind*/, int /*key*/, const Node* /*heir*/) {}
};

// The reporter that tells the observer, one Step per call. Each call comes
// right after the step it tells, so the nodes a step names beside the one
// it is given are read off the links as they now stand.
class Observed {
public:
    // A copy of the tree's observer, so that one which sets another while
    // it is told goes on being told until the operation ends.
    explicit Observed(std::function<void(const Step&)> observer) : observer(std::move(observer)) {}

    void linked(const Node* node)
    {
        Step step{Step::Kind::linked};
        step.node = node;
        step.parent = node->get_parent();
        observer(step);
    }

    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): number before count, as read.
    void pass(const Node* node, std::size_t number, std::size_t count)
    {
        Step step{Step::Kind::pass};
        step.node = node;
        step.number = number;
        step.count = count;
        observer(step);
    }

    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): first to last of count, as read.
    void settled(const Node* node, std::size_t number, std::size_t last, std::size_t count)
    {
        Step step{Step::Kind::settled};
        step.node = node;
        step.number = number;
        step.last = last;
        step.count = count;
        observer(step);
    }

    // Told once the case is chosen (and its colours changed) but before
    // the current node moves or anything rotates.
    void fix_case(Step::Kind kind, const Node* node)
    {
        Step step{kind};
        step.node = node;
        step.parent = node->get_parent();
        step.grandparent = step.parent->get_parent();
        step.uncle = step.parent == step.grandparent->get_lchild() ? step.grandparent->get_rchild()
                                                                   : step.grandparent->get_lchild();
        observer(step);
    }

    // Told after the rotation, when `node` hangs below the node that rose.
    void rotated(Step::Kind kind, const Node* node)
    {
        Step step{kind};
        step.node = node;
        step.parent = node->get_parent();
        observer(step);
    }

    void root_black(const Node* root)
    {
        Step step{Step::Kind::root_black};
        step.node = root;
        observer(step);
    }

    void absent(int key)
    {
        Step step{Step::Kind::absent};
        step.key = key;
        observer(step);
    }

    void removed_leaf(int key, const Node* parent)
    {
        Step step{Step::Kind::removed_leaf};
        step.key = key;
        step.parent = parent;
        observer(step);
    }

    // Told once `heir` has taken the removed node's place.
    void removed(Step::Kind kind, int key, const Node* heir)
    {
        Step step{kind};
        step.key = key;
        step.node = heir;
        step.parent = heir->get_parent();
        observer(step);
    }

private:
    std::function<void(const Step&)> observer;
};

// Runs `work(args...)` as a call of its own. The public operations send
// their observed form through here: inlined beside the silent form, it gave
// the whole operation the larger frame and register saves it needs, about
// 5 % more instructions per silent insertion. The arguments go by value so
// that the silent form keeps them in registers.
template <typename Work, typename... Args>
[[gnu::noinline]] void out_of_line(Work work, Args... args)
{
    work(args...);
}

} // namespace

// A pass from `start` changes nothing exactly when its loop would not start
// (the parent is absent or black) and the root is already black. `start`
// is in the tree, so there is a root.
bool RB::pass_changes_nothing(const Node* start) const
{
    return !is_red(start->get_parent()) && root->get_color() != RED;
}

void RB::set_observer(std::function<void(const Step&)> observer)
{
    this->observer = std::move(observer);
}

RB::~RB()
{
    // Walk down to a leaf, release it and climb back to its parent, so that
    // a tall tree needs no recursion and no extra memory.
    Node* node = root;
    while (node != nullptr) {
        if (node->get_lchild() != nullptr) {
            node = node->get_lchild();
        } else if (node->get_rchild() != nullptr) {
            node = node->get_rchild();
        } else {
            Node* parent = node->get_parent();
            replace_child(parent, node, nullptr);
            delete node;
            node = parent;
        }
    }
}

// Makes `new_child` take the place of `old_child` under `parent`, or at the
// root when there is no parent. Only the parent's side of the link changes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): old before new, as the names say.
void RB::replace_child(Node* parent, Node* old_child, Node* new_child)
{
    if (parent == nullptr) {
        root = new_child;
    } else if (parent->get_lchild() == old_child) {
        parent->set_lchild(new_child);
    } else {
        parent->set_rchild(new_child);
    }
}

void RB::left_rot(Node* x)
{
    Node* y = x->get_rchild();
    x->set_rchild(y->get_lchild());
    if (y->get_lchild() != nullptr) {
        y->get_lchild()->set_parent(x);
    }
    y->set_parent(x->get_parent());
    replace_child(x->get_parent(), x, y);
    y->set_lchild(x);
    x->set_parent(y);
}

void RB::right_rot(Node* x)
{
    Node* y = x->get_lchild();
    x->set_lchild(y->get_rchild());
    if (y->get_rchild() != nullptr) {
        y->get_rchild()->set_parent(x);
    }
    y->set_parent(x->get_parent());
    replace_child(x->get_parent(), x, y);
    y->set_rchild(x);
    x->set_parent(y);
}

void RB::cleanup(Node* node)
{
    if (observer) {
        out_of_line(
            [this](Node* from) {
                Observed report(observer);
                report.pass(from, 1, 1);
                fix_up(from, report);
            },
            node);
    } else {
        Silent report;
        fix_up(node, report);
    }
}

// The fix-up pass, upward from `node`. Each round of the loop starts with
// `parent` the current node's parent, and red; the current node may be
// black, since passes also start from black nodes (the later passes of an
// insertion, and removal's). The grandparent, too, may be of either colour:
// removal moves red nodes under red ones. The pictures show the left-hand
// cases, the parent a left child: x is the current node; g, p and u the
// grandparent, parent and uncle; t a subtree. Lower case is red, upper
// case black; x and a name marked ? may be either.
template <typename Report> void RB::fix_up(Node* node, Report& report)
{
    Node* parent = node->get_parent();
    while (is_red(parent)) {
        Node* grandparent = parent->get_parent();
        if (grandparent == nullptr) {
            break; // the parent is the root, which is made black below
        }
        if (parent == grandparent->get_lchild()) {
            Node* uncle = grandparent->get_rchild();
            if (is_red(uncle)) {
                // Red uncle: the red moves up to the grandparent, from which
                // the pass goes on (x may be either child of p).
                /*
                 *       g?            g
                 *      / \           / \
                 *     p   u   -->   P   U
                 *    /             /
                 *   x             x
                 */
                grandparent->set_color(RED);
                uncle->set_color(BLACK);
                parent->set_color(BLACK);
                report.fix_case(Step::Kind::red_uncle, node);
                node = grandparent;
            } else if (node == parent->get_rchild()) {
                // Inner child (uncle black or absent): rotate left at p, and
                // go on from p, now the outer child of x. If x is black,
                // that ends the pass.
                /*
                 *       g?            g?
                 *      / \           / \
                 *     p   U   -->   x   U
                 *      \           /
                 *       x         p
                 */
                report.fix_case(Step::Kind::inner_child, node);
                left_rot(parent);
                report.rotated(Step::Kind::rotated_left, parent);
                node = parent;
            } else {
                // Outer child (uncle black or absent): p black, g red, then
                // rotate right at g; x's new parent P ends the pass.
                /*
                 *       g?            P
                 *      / \           / \
                 *     p   U   -->   x   g
                 *    / \               / \
                 *   x   t             t   U
                 */
                parent->set_color(BLACK);
                grandparent->set_color(RED);
                report.fix_case(Step::Kind::outer_child, node);
                right_rot(grandparent);
                report.rotated(Step::Kind::rotated_right, grandparent);
            }
        } else {
            // The mirror image, the parent a right child:
            Node* uncle = grandparent->get_lchild();
            if (is_red(uncle)) {
                // Red uncle: the same recolouring; go on from g.
                grandparent->set_color(RED);
                uncle->set_color(BLACK);
                parent->set_color(BLACK);
                report.fix_case(Step::Kind::red_uncle, node);
                node = grandparent;
            } else if (node == parent->get_lchild()) {
                // Inner child: rotate right at p; go on from p.
                report.fix_case(Step::Kind::inner_child, node);
                right_rot(parent);
                report.rotated(Step::Kind::rotated_right, parent);
                node = parent;
            } else {
                // Outer child: p black, g red, rotate left at g.
                parent->set_color(BLACK);
                grandparent->set_color(RED);
                report.fix_case(Step::Kind::outer_child, node);
                left_rot(grandparent);
                report.rotated(Step::Kind::rotated_left, grandparent);
            }
        }
        parent = node->get_parent();
    }
    // The pass starts from a node in the tree, so there is a root.
    const bool root_was_red = root->get_color() == RED;
    root->set_color(BLACK);
    if (root_was_red) {
        report.root_black(root);
    }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as callers know it.
void RB::ins(Node* start, Node* node)
{
    if (observer) {
        out_of_line(
            [this](Node* from, Node* added) {
                Observed report(observer);
                insert(from, added, report);
            },
            start, node);
    } else {
        Silent report;
        insert(start, node, report);
    }
}

// The descent is a loop, but the passes run as a recursive descent would run
// them on its way back: once per node the new key was compared with (once in
// all for an empty tree), always from the new node, after it is linked in.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as in ins.
template <typename Report> void RB::insert(Node* start, Node* node, Report& report)
{
    const std::size_t passes = link(start, node);
    report.linked(node);
    // A pass that would change nothing leaves the tree as it found it, so
    // every later pass from the same node would change nothing either. Every
    // pass leaves the root black, so after the first only the new node's
    // parent can make the next one change anything.
    std::size_t remaining = passes;
    if (!pass_changes_nothing(node)) {
        do {
            report.pass(node, passes - remaining + 1, passes);
            fix_up(node, report);
            --remaining;
        } while (remaining > 0 && is_red(node->get_parent()));
    }
    if (remaining > 0) {
        report.settled(node, passes - remaining + 1, passes, passes);
    }
}

// Links `node` in where the descent from `start` runs out: as the black
// root of an empty tree, or as a red child. Returns the number of nodes
// its key was compared with, at least one.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as in ins.
std::size_t RB::link(Node* start, Node* node)
{
    const int key = node->get_key();
    if (root == nullptr) {
        root = node;
        node->set_color(BLACK);
        return 1;
    }
    std::size_t compared = 1;
    Node* parent = start;
    for (;;) {
        if (key < parent->get_key()) {
            if (parent->get_lchild() == nullptr) {
                parent->set_lchild(node);
                break;
            }
            parent = parent->get_lchild();
        } else {
            if (parent->get_rchild() == nullptr) {
                parent->set_rchild(node);
                break;
            }
            parent = parent->get_rchild();
        }
        ++compared;
    }
    node->set_parent(parent);
    node->set_color(RED);
    return compared;
}

void RB::del(Node* start, int key)
{
    if (observer) {
        out_of_line(
            [this](Node* from, int sought) {
                Observed report(observer);
                remove_key(from, sought, report);
            },
            start, key);
    } else {
        Silent report;
        remove_key(start, key, report);
    }
}

// Every level of the search that the key passes through runs a pass from
// its own node once the levels below it are done, deepest first. The search
// is a loop that keeps the nodes it passed, so a tall tree costs memory in
// proportion to its height, but no stack.
template <typename Report> void RB::remove_key(Node* start, int key, Report& report)
{
    SearchPath searched;
    Node* const doomed = searched.follow(start, key);
    Node* from = nullptr; // where the pass of the removal's case starts
    if (doomed == nullptr) {
        std::cout << "Node does not exist in the tree" << std::endl;
        report.absent(key);
    } else {
        from = remove(doomed, report);
    }
    // Each pass runs unless it would change nothing. Once one pass has
    // been considered the root is black (a pass that runs ends by making it
    // so, a skipped one found it so), and only the start's parent can make a
    // later pass change anything.
    const std::size_t count = searched.size() + (from != nullptr ? 1 : 0);
    std::size_t number = 0;
    bool root_red = is_red(root);
    const auto consider = [&](Node* level) {
        ++number;
        if (root_red || is_red(level->get_parent())) {
            report.pass(level, number, count);
            fix_up(level, report);
            root_red = false;
        } else {
            report.settled(level, number, number, count);
        }
    };
    if (from != nullptr) {
        consider(from);
    }
    searched.deepest_first(consider);
}

// Unlinks the doomed node by the first case that fits and releases it;
// nothing in the tree points to it any more, so its own links are left as
// they are. Returns the node the case's pass starts from, or null when the
// last node went.
template <typename Report> Node* RB::remove(Node* doomed, Report& report)
{
    const int key = doomed->get_key();
    Node* from = nullptr;
    if (doomed->get_lchild() == nullptr && doomed->get_rchild() == nullptr) {
        from = doomed->get_parent();
        remove_leaf(doomed);
        delete doomed;
        report.removed_leaf(key, from);
    } else if (doomed->get_rchild() == nullptr) {
        from = remove_with_left_only(doomed);
        delete doomed;
        report.removed(Step::Kind::removed_left, key, from);
    } else {
        from = remove_with_successor(doomed);
        delete doomed;
        report.removed(Step::Kind::removed_successor, key, from);
    }
    return from;
}

// A leaf is cut off its parent, which the pass then starts from.
void RB::remove_leaf(Node* doomed)
{
    Node* parent = doomed->get_parent();
    if (parent == nullptr) {
        root = nullptr;
        return;
    }
    replace_child(parent, doomed, nullptr);
}

// The left child moves up into the doomed node's place.
Node* RB::remove_with_left_only(Node* doomed)
{
    Node* child = doomed->get_lchild();
    Node* parent = doomed->get_parent();
    replace_child(parent, doomed, child);
    child->set_parent(parent);
    return child;
}

// The in-order successor, the leftmost node of the right subtree, moves into
// the doomed node's place. Nodes move, keys and colours stay with them.
Node* RB::remove_with_successor(Node* doomed)
{
    Node* parent = doomed->get_parent();
    Node* left = doomed->get_lchild();
    Node* right = doomed->get_rchild();
    Node* successor = right;
    while (successor->get_lchild() != nullptr) {
        successor = successor->get_lchild();
    }

    if (successor != right) {
        // Lift the successor out, leaving its right subtree in its place.
        Node* orphan = successor->get_rchild();
        successor->get_parent()->set_lchild(orphan);
        if (orphan != nullptr) {
            orphan->set_parent(successor->get_parent());
        }
    }
    replace_child(parent, doomed, successor);
    successor->set_parent(parent);
    successor->set_lchild(left);
    if (left != nullptr) {
        left->set_parent(successor);
    }
    if (successor != right) {
        successor->set_rchild(right);
        right->set_parent(successor);
    }
    return successor;
}

namespace {

// Appends the segments of a trunk chain to `text`, outermost first, as a
// line reads. The chain is walked twice, once to measure it and once to fill
// the text from its far end, so a deep chain needs neither recursion nor a
// list of its links.
void append_trunks(std::vector<char>& text, const Trunk* trunk)
{
    std::size_t end = text.size();
    for (const Trunk* level = trunk; level != nullptr; level = level->outer) {
        end += level->segment.size();
    }
    text.resize(end);
    for (const Trunk* level = trunk; level != nullptr; level = level->outer) {
        end -= level->segment.size();
        std::copy(level->segment.begin(), level->segment.end(), text.data() + end);
    }
}

} // namespace

void showTrunks(Trunk* trunk)
{
    std::vector<char> text;
    append_trunks(text, trunk);
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

// One call of the recursive printer, display(node, outer, is_right), held
// on a heap stack instead of the call stack, so that a tall tree needs no
// stack in proportion to its height. The frames on the stack are the calls
// under way, the caller's first; the innermost is the last.
struct Frame {
    // Where the call goes on when it is taken up again: the steps that
    // follow the subtree call it last made.
    enum class Resume {
        print_right,     // steps 1 to 3 done; step 4 prints the right subtree
        print_own_line,  // the right subtree is printed; steps 5 to 10 follow
        return_to_caller // the left subtree is printed; the call is over
    };

    const Node* node;
    bool is_right;
    // This call's trunk: its segment is kept in the line text, at this
    // offset, and its `outer` is the frame before (or the caller's trunk).
    std::size_t trunk;
    // The saved text: what the caller's trunk shows from this node's line
    // down (a bar below a right child, down to its parent's line; a blank
    // for a left child, whose parent's trunk line ends at the child).
    std::string_view outer_below;
    Resume resume;
};

// Prints a subtree sideways as the recursive display would, step by step;
// each step of that function is marked below with its number:
//
//   1. if node is null, return
//   2. the saved text (Frame::outer_below) = blank
//   3. trunk = {outer, blank}
//   4. display(node's right child, trunk, true)
//   5. trunk's segment = root if outer is null, else right (and the saved
//      text = bar) if is_right, else left (and outer's segment = the
//      saved text)
//   6. showTrunks(trunk)
//   7. write " key(tag)" and a newline, and flush
//   8. if outer is not null, outer's segment = the saved text
//   9. trunk's segment = bar
//  10. display(node's left child, trunk, false)
//
// The line text `line` is what showTrunks would write for the innermost
// frame's trunk: the caller's chain, then one segment per frame. Every
// frame's trunk holds a blank or a bar whenever anything below it prints,
// so each takes four bytes in the line and is changed in place; a node's
// own segment (steps 5 to 7) is only ever on its own line, so it is added
// for that line and taken off again. A line thus costs its own bytes.
class Display {
public:
    explicit Display(Trunk* caller) : caller(caller) { draw_caller_chain(); }

    void print(const Node* top, bool top_is_right);

private:
    void call(const Node* node, bool is_right);
    void print_own_line(std::size_t depth);
    void write_line(const Node* node, std::string_view own_segment);
    void set_outer_segment(std::size_t depth, std::string_view segment);
    void set_caller_segment(std::string_view segment);
    void set_segment(std::size_t offset, std::string_view segment);
    void draw_caller_chain();

    Trunk* const caller; // the `outer` of the first call
    // A vector rather than a string: the string's resize and append are
    // compiled once into the standard library and called, where the
    // vector's are inlined; with a string the printer took 2.2 times the
    // instructions of writing its bytes, with a vector 1.9.
    std::vector<char> line;
    std::vector<Frame> frames;
};

void Display::print(const Node* top, bool top_is_right)
{
    call(top, top_is_right);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        switch (frame.resume) {
        case Frame::Resume::print_right:
            frame.resume = Frame::Resume::print_own_line;
            call(frame.node->get_rchild(), true); // 4
            break;
        case Frame::Resume::print_own_line:
            frame.resume = Frame::Resume::return_to_caller;
            print_own_line(frames.size() - 1);
            call(frames.back().node->get_lchild(), false); // 10
            break;
        case Frame::Resume::return_to_caller:
            line.resize(frame.trunk);
            frames.pop_back();
            break;
        }
    }
}

// Steps 1 to 3 of a call: an empty subtree prints nothing; otherwise the
// call starts with the saved text blank and its trunk blank.
void Display::call(const Node* node, bool is_right)
{
    if (node == nullptr) { // 1
        return;
    }
    frames.push_back({node, is_right, line.size(), BLANK_SEGMENT, // 2
                      Frame::Resume::print_right});
    line.insert(line.end(), BLANK_SEGMENT.begin(), BLANK_SEGMENT.end()); // 3
}

// Steps 5 to 9, for the innermost frame, whose trunk ends the line.
void Display::print_own_line(std::size_t depth)
{
    Frame& frame = frames[depth];
    const bool outer_is_null = depth == 0 && caller == nullptr;
    std::string_view own = ROOT_SEGMENT; // 5
    if (!outer_is_null && frame.is_right) {
        own = RIGHT_SEGMENT;
        frame.outer_below = BAR_SEGMENT;
    } else if (!outer_is_null) {
        own = LEFT_SEGMENT;
        set_outer_segment(depth, frame.outer_below);
    }
    write_line(frame.node, own); // 6, 7
    if (!outer_is_null) {
        set_outer_segment(depth, frame.outer_below); // 8
    }
    set_segment(frames[depth].trunk, BAR_SEGMENT); // 9
}

// Writes `key` in decimal into the bytes that end at `end`, last digit
// first, and returns where it starts. Written from its end, the key needs
// no count of its digits beforehand; two digits at a time, from a table of
// the pairs 00 to 99, halve the divisions.
char* write_key_before(char* end, int key)
{
    constexpr std::string_view pairs = "00010203040506070809"
                                       "10111213141516171819"
                                       "20212223242526272829"
                                       "30313233343536373839"
                                       "40414243444546474849"
                                       "50515253545556575859"
                                       "60616263646566676869"
                                       "70717273747576777879"
                                       "80818283848586878889"
                                       "90919293949596979899";
    // The magnitude as unsigned, so that the smallest key has one too.
    std::uint32_t magnitude = key < 0 ? 0U - static_cast<std::uint32_t>(key) : key;
    while (magnitude >= 100) {
        const std::size_t pair = 2 * std::size_t{magnitude % 100};
        magnitude /= 100;
        *--end = pairs[pair + 1];
        *--end = pairs[pair];
    }
    if (magnitude >= 10) {
        const std::size_t pair = 2 * std::size_t{magnitude};
        *--end = pairs[pair + 1];
        *--end = pairs[pair];
    } else {
        *--end = static_cast<char>('0' + magnitude);
    }
    if (key < 0) {
        *--end = '-';
    }
    return end;
}

// Steps 6 and 7: the chain of trunks, with the node's own segment in place
// of its trunk's four bytes, then the key and colour tag. One write and one
// flush per line, as every line of the output is flushed. The line is then
// cut back to end with the trunk, whose bytes steps 8 and 9 set.
void Display::write_line(const Node* node, std::string_view own_segment)
{
    // The segment, " ", the key and "(R)\n", put together from the end.
    constexpr std::string_view red_tag = "(R)\n";
    constexpr std::string_view black_tag = "(B)\n";
    std::array<char, RIGHT_SEGMENT.size() + 1 + MAX_KEY_DIGITS + 4> tail{};
    char* const end = tail.data() + tail.size();
    const std::string_view tag = node->get_color() == RED ? red_tag : black_tag;
    char* start = std::copy_backward(tag.begin(), tag.end(), end);
    start = write_key_before(start, node->get_key());
    *--start = ' ';
    start = std::copy_backward(own_segment.begin(), own_segment.end(), start);

    const std::size_t trunk = frames.back().trunk;
    line.resize(trunk);
    line.insert(line.end(), start, end);
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.flush();
    line.resize(trunk + TRUNK_WIDTH);
}

// The outer trunk of the frame at `depth`: the frame before it, whose
// segment changes in place, or for the first frame the caller's own trunk.
void Display::set_outer_segment(std::size_t depth, std::string_view segment)
{
    if (depth > 0) {
        set_segment(frames[depth - 1].trunk, segment);
    } else {
        set_caller_segment(segment);
    }
}

// The caller's trunk changes as the recursive printer changes it, and its
// chain, which may change in width, is drawn again.
void Display::set_caller_segment(std::string_view segment)
{
    caller->segment.assign(segment);
    draw_caller_chain();
    frames[0].trunk = line.size();
    line.insert(line.end(), BLANK_SEGMENT.begin(), BLANK_SEGMENT.end());
}

// A blank or a bar, into the trunk whose segment starts at `offset`.
void Display::set_segment(std::size_t offset, std::string_view segment)
{
    std::copy_n(segment.data(), TRUNK_WIDTH, line.data() + offset);
}

void Display::draw_caller_chain()
{
    line.clear();
    append_trunks(line, caller);
}

} // namespace

void RB::display(Node* node, Trunk* outer, bool is_right) const
{
    Display(outer).print(node, is_right);
}
