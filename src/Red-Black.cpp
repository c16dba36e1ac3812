#include "Red-Black.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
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

// The longest key in decimal: "-2147483648".
constexpr std::size_t MAX_KEY_DIGITS = 11;

bool is_red(const Node* node) { return node != nullptr && node->get_color() == RED; }

// The search for a key, and the nodes it passed through on its way down.
// Most searches are short, so the deepest nodes are kept in a buffer in the
// object itself; each time it fills, its contents move to the heap, so a
// long search spills over there.
class SearchPath {
public:
    // Follows the search for `key` down from `node`, keeping every node it
    // passes, and returns the node holding the key, or null if none does.
    Node* follow(Node* node, int key)
    {
        std::size_t kept = 0; // a local, so that the loop keeps it in a register
        while (node != nullptr && node->get_key() != key) {
            if (kept == near.size()) {
                far.insert(far.end(), near.begin(), near.end());
                kept = 0;
            }
            near[kept++] = node;
            node = node->get_key() > key ? node->get_lchild() : node->get_rchild();
        }
        count = kept;
        return node;
    }

    // The nodes passed, not counting the one holding the key.
    std::size_t size() const { return far.size() + count; }

    template <typename Visit> void deepest_first(Visit visit) const
    {
        for (std::size_t i = count; i > 0; --i) {
            visit(near[i - 1]);
        }
        for (auto node = far.rbegin(); node != far.rend(); ++node) {
            visit(*node);
        }
    }

private:
    std::array<Node*, 64> near; // filled up to `count`
    std::vector<Node*> far;     // the levels above those in `near`
    std::size_t count = 0;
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
    explicit Observed(const std::function<void(const Step&)>& observer) : observer(observer) {}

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
    const std::function<void(const Step&)>& observer;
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

// A pass from `node` changes nothing exactly when its loop would not start
// (the parent is absent or black) and the root is already black.
bool RB::settled(const Node* node) const { return !is_red(node->get_parent()) && !is_red(root); }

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

// Works upward while the current node's parent is red. The pass ignores the
// colour of the node it starts from, so it also runs from black nodes.
template <typename Report> void RB::fix_up(Node* node, Report& report)
{
    Node* parent = node->get_parent();
    while (is_red(parent)) {
        Node* grandparent = parent->get_parent();
        if (grandparent == nullptr) {
            break;
        }
        if (parent == grandparent->get_lchild()) {
            Node* uncle = grandparent->get_rchild();
            if (is_red(uncle)) {
                // Case 1: red uncle; move the red up to the grandparent.
                grandparent->set_color(RED);
                uncle->set_color(BLACK);
                parent->set_color(BLACK);
                report.fix_case(Step::Kind::red_uncle, node);
                node = grandparent;
            } else if (node == parent->get_rchild()) {
                // Case 2: inner grandchild; rotate it outward, go on from the old parent.
                report.fix_case(Step::Kind::inner_child, node);
                left_rot(parent);
                report.rotated(Step::Kind::rotated_left, parent);
                node = parent;
            } else {
                // Case 3: outer grandchild; rotate the grandparent down.
                parent->set_color(BLACK);
                grandparent->set_color(RED);
                report.fix_case(Step::Kind::outer_child, node);
                right_rot(grandparent);
                report.rotated(Step::Kind::rotated_right, grandparent);
            }
        } else {
            Node* uncle = grandparent->get_lchild();
            if (is_red(uncle)) {
                // Case 1 mirrored: red uncle; move the red up to the grandparent.
                grandparent->set_color(RED);
                uncle->set_color(BLACK);
                parent->set_color(BLACK);
                report.fix_case(Step::Kind::red_uncle, node);
                node = grandparent;
            } else if (node == parent->get_lchild()) {
                // Case 2 mirrored: inner grandchild; rotate it outward, go on from the old parent.
                report.fix_case(Step::Kind::inner_child, node);
                right_rot(parent);
                report.rotated(Step::Kind::rotated_right, parent);
                node = parent;
            } else {
                // Case 3 mirrored: outer grandchild; rotate the grandparent down.
                parent->set_color(BLACK);
                grandparent->set_color(RED);
                report.fix_case(Step::Kind::outer_child, node);
                left_rot(grandparent);
                report.rotated(Step::Kind::rotated_left, grandparent);
            }
        }
        parent = node->get_parent();
    }
    const bool root_was_red = is_red(root);
    root->set_color(BLACK);
    if (root_was_red) {
        report.root_black(root);
    }
}

// Pass `number` of `count`, from `node`, unless it would change nothing.
template <typename Report>
void RB::run_pass(Node* node, std::size_t number, std::size_t count, Report& report)
{
    if (settled(node)) {
        report.settled(node, number, number, count);
    } else {
        report.pass(node, number, count);
        fix_up(node, report);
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
    const int key = node->get_key();
    std::size_t passes = 1;
    if (root == nullptr) {
        root = node;
        node->set_color(BLACK);
    } else {
        Node* parent = start;
        for (;;) {
            Node* next = key < parent->get_key() ? parent->get_lchild() : parent->get_rchild();
            if (next == nullptr) {
                break;
            }
            parent = next;
            ++passes;
        }
        if (key < parent->get_key()) {
            parent->set_lchild(node);
        } else {
            parent->set_rchild(node);
        }
        node->set_parent(parent);
        node->set_color(RED);
    }
    report.linked(node);
    // A pass that would change nothing leaves the tree as it found it, so
    // every later pass from the same node would change nothing either.
    std::size_t left = passes;
    for (; left > 0 && !settled(node); --left) {
        report.pass(node, passes - left + 1, passes);
        fix_up(node, report);
    }
    if (left > 0) {
        report.settled(node, passes - left + 1, passes, passes);
    }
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
    const std::size_t count = searched.size() + (from != nullptr ? 1 : 0);
    std::size_t number = 0;
    if (from != nullptr) {
        run_pass(from, ++number, count, report);
    }
    searched.deepest_first([&](Node* level) { run_pass(level, ++number, count, report); });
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
void append_trunks(std::string& text, const Trunk* trunk)
{
    std::size_t end = text.size();
    for (const Trunk* level = trunk; level != nullptr; level = level->outer) {
        end += level->segment.size();
    }
    text.resize(end);
    for (const Trunk* level = trunk; level != nullptr; level = level->outer) {
        end -= level->segment.size();
        text.replace(end, level->segment.size(), level->segment);
    }
}

} // namespace

void showTrunks(Trunk* trunk)
{
    std::string text;
    append_trunks(text, trunk);
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

// The text of the line being drawn. It grows and shrinks at its end as the
// walk goes down and up the tree; bytes past its length are kept for reuse
// and never written out.
class LineText {
public:
    std::size_t size() const { return length; }
    const char* data() const { return storage.data(); }
    char* at(std::size_t offset) { return storage.data() + offset; }
    void truncate(std::size_t size) { length = size; }

    // Adds `count` bytes at the end, their content not yet set, and returns
    // where they start.
    char* extend(std::size_t count)
    {
        if (length + count > storage.size()) {
            storage.resize(2 * (length + count));
        }
        char* const start = at(length);
        length += count;
        return start;
    }

    void append(std::string_view text) { std::copy(text.begin(), text.end(), extend(text.size())); }

    void overwrite(std::size_t offset, std::string_view text)
    {
        std::copy(text.begin(), text.end(), at(offset));
    }

private:
    std::vector<char> storage;
    std::size_t length = 0;
};

// Prints a subtree sideways in one walk, as the recursive printer would:
// each node's level shows a blank while its right subtree prints, its own
// segment on its own line, and a bar while its left subtree prints; a child
// sets its parent's level to the bar from its own line up to the parent's
// line when it is a right child, and to a blank when it is a left child.
//
// Below the caller's own levels, every level shows a four-column segment on
// the lines of its subtrees, so the walk keeps one text, `line`, holding the
// caller's chain and then one segment per level on the path down to the
// current node, and changes a level's segment in place. A node's line is
// that text up to the node's own level, then its own segment, key and tag.
class Printer {
public:
    explicit Printer(Trunk* caller) : caller(caller) { draw_caller_chain(); }

    void print(const Node* top, bool top_is_right);

private:
    struct Level {
        enum class Next { right_subtree, own_line, left_subtree_done };
        const Node* node;
        bool is_right;
        std::size_t start; // where this level's segment begins in `line`
        Next next;
    };

    void enter(const Node* node, bool is_right);
    void print_own_line(std::size_t depth);
    void draw_caller_chain();
    void set_outer_segment(std::size_t depth, std::string_view segment);
    void write_node_line(const Level& level, std::string_view own_segment);

    Trunk* const caller;
    LineText line;
    std::vector<Level> levels;
};

// Reverse in-order: the right subtree above the node's line, the left below.
void Printer::print(const Node* top, bool top_is_right)
{
    enter(top, top_is_right);
    while (!levels.empty()) {
        Level& level = levels.back();
        switch (level.next) {
        case Level::Next::right_subtree:
            level.next = Level::Next::own_line;
            enter(level.node->get_rchild(), true);
            break;
        case Level::Next::own_line:
            level.next = Level::Next::left_subtree_done;
            print_own_line(levels.size() - 1);
            enter(levels.back().node->get_lchild(), false);
            break;
        case Level::Next::left_subtree_done:
            line.truncate(level.start);
            levels.pop_back();
            break;
        }
    }
}

// A new level shows a blank until its right child says otherwise.
void Printer::enter(const Node* node, bool is_right)
{
    if (node != nullptr) {
        levels.push_back({node, is_right, line.size(), Level::Next::right_subtree});
        line.append(BLANK_SEGMENT);
    }
}

// The node's own line. Its level shows the side it hangs from; the level
// above shows a bar from here down to its own line when this is a right
// child, and a blank when this is a left child. From here down to its left
// child's line, the node's level shows a bar.
void Printer::print_own_line(std::size_t depth)
{
    const Level& level = levels[depth];
    line.truncate(level.start);
    const bool is_root = depth == 0 && caller == nullptr;
    std::string_view saved = BLANK_SEGMENT;
    std::string_view own = ROOT_SEGMENT;
    if (!is_root && level.is_right) {
        own = RIGHT_SEGMENT;
        saved = BAR_SEGMENT;
    } else if (!is_root) {
        own = LEFT_SEGMENT;
        set_outer_segment(depth, saved);
    }
    write_node_line(level, own);
    if (!is_root) {
        set_outer_segment(depth, saved);
    }
    line.append(BAR_SEGMENT);
}

// The level above the top of the walk is the caller's own trunk: its
// segment changes as the recursive printer would change it, and the caller's
// chain is drawn again. Any other level above is the walk's own, four
// columns wide, and changes in place.
void Printer::set_outer_segment(std::size_t depth, std::string_view segment)
{
    if (depth > 0) {
        line.overwrite(levels[depth - 1].start, segment);
        return;
    }
    caller->segment.assign(segment);
    draw_caller_chain();
    levels[0].start = line.size();
}

void Printer::draw_caller_chain()
{
    std::string chain;
    append_trunks(chain, caller);
    line.truncate(0);
    line.append(chain);
}

// Writes the line of `level`'s node: the text up to its level, then its own
// segment, key and colour tag. `line` ends at the level before and after.
// One write and one flush per line, as every line of the output is flushed.
void Printer::write_node_line(const Level& level, std::string_view own_segment)
{
    // Room for the segment, " ", the key and "(R)\n".
    char* text = line.extend(own_segment.size() + 1 + MAX_KEY_DIGITS + 4);
    text = std::copy(own_segment.begin(), own_segment.end(), text);
    *text++ = ' ';
    text = std::to_chars(text, text + MAX_KEY_DIGITS, level.node->get_key()).ptr;
    *text++ = '(';
    *text++ = level.node->get_color() == RED ? 'R' : 'B';
    *text++ = ')';
    *text++ = '\n';
    std::cout.write(line.data(), text - line.data());
    std::cout.flush();
    line.truncate(level.start);
}

} // namespace

void RB::display(Node* node, Trunk* outer, bool is_right) const
{
    Printer(outer).print(node, is_right);
}
