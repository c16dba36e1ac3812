#include "Red-Black.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

#include "Links.h"
#include "WriteLog.h"

namespace {

// The child of `node` on the side where `key` belongs; equal keys go right.
Node* child_toward(const Node* node, int key)
{
    return key < node->get_key() ? node->get_lchild() : node->get_rchild();
}

// Where an insertion's descent ends: the node the new key hangs under, and
// how many nodes the key was compared with on the way.
struct Descent {
    Node* last;
    std::size_t compared;
};

// The descent of an insertion from `start`, which is not null.
//
// Each level picks the child first and tests it after, so that the choice
// is a conditional move: a branch on the comparison is mispredicted at
// about every other level of a random key's descent. The loop is written
// out for two levels a round, so that the two nodes of a round take turns
// in the same two registers: one level a round, the child had to be moved
// into the parent's place at every level, and random insertion took 9 %
// more instructions, ascending insertion 12 %.
Descent descend(Node* start, int key)
{
    std::size_t compared = 0;
    Node* node = start;
    for (;;) {
        Node* const next = child_toward(node, key);
        ++compared;
        if (next == nullptr) {
            return {node, compared};
        }
        node = child_toward(next, key);
        ++compared;
        if (node == nullptr) {
            return {next, compared};
        }
    }
}

// The search of a removal, and the nodes it passed on its way down, top
// first. Most searches are short, so the levels are kept in a buffer in the
// object itself until they outgrow it, and then in one heap array, which
// doubles as it fills.
class SearchPath {
public:
    SearchPath() = default;
    SearchPath(const SearchPath&) = delete;
    SearchPath& operator=(const SearchPath&) = delete;

    // Follows the search for `key` down from `node`, keeping every node it
    // passes, and returns the node holding the key, or null if none does.
    //
    // Each level picks the child with a conditional move and tests it after,
    // as `descend` does. The room is checked once per group of
    // LEVELS_PER_CHECK levels rather than at every level: the inner loop's
    // count is fixed, so an optimised build unrolls it and a level needs no
    // test of its own. Checked at every level, removal took 10 % more
    // instructions; every second level, 3 %.
    Node* follow(Node* node, int key)
    {
        // Locals, so that the loop keeps them in registers.
        Node** group = levels;                       // where the next group of levels goes
        Node** last_group = room - LEVELS_PER_CHECK; // the last place a whole group fits
        for (;;) {
            if (group > last_group) {
                group = grow(group);
                last_group = room - LEVELS_PER_CHECK;
            }
            for (std::ptrdiff_t level = 0; level < LEVELS_PER_CHECK; ++level) {
                if (node == nullptr) {
                    return stop(group + level, nullptr);
                }
                if (node->get_key() == key) {
                    return stop(group + level, node);
                }
                group[level] = node;
                node = child_toward(node, key);
            }
            group += LEVELS_PER_CHECK;
        }
    }

    // The nodes passed, not counting the one holding the key.
    std::size_t size() const { return count; }
    // The node passed at `level`; level 0 is the top.
    Node* operator[](std::size_t level) const { return levels[level]; }

private:
    static constexpr std::ptrdiff_t LEVELS_PER_CHECK = 8;

    Node* stop(Node** end, Node* found)
    {
        count = static_cast<std::size_t>(end - levels);
        return found;
    }

    // Moves the levels before `end` to a heap array of twice the room, and
    // returns where the next level goes there.
    Node** grow(Node** end)
    {
        const auto kept = static_cast<std::size_t>(end - levels);
        std::vector<Node*> larger(2 * static_cast<std::size_t>(room - levels));
        std::copy(levels, end, larger.begin());
        heap.swap(larger);
        levels = heap.data();
        room = levels + heap.size();
        return levels + kept;
    }

    std::array<Node*, 64> buffer;
    std::vector<Node*> heap;
    Node** levels = buffer.data();               // the buffer, or the heap array once grown
    Node** room = buffer.data() + buffer.size(); // the end of the room `levels` has
    std::size_t count = 0;
};

// The reporter a worker runs with when no observer is set: it tells
// nothing. Every method is empty and inline, so that with plain writes the
// worker compiles to the algorithm alone. It writes through `Writes` (see
// Links.h): plain stores, or a log's.
template <typename Writes> struct Silent : Writes {
    explicit Silent(Writes writes = Writes()) : Writes(writes) {}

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
// it is given are read off the links as they now stand. It writes through
// `Writes`.
template <typename Writes> class Observed : public Writes {
public:
    // A copy of the tree's observer, so that one which sets another while
    // it is told goes on being told until the operation ends.
    Observed(std::function<void(const Step&)> observer, Writes writes)
        : Writes(writes), observer(std::move(observer))
    {
    }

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

// Runs `work(report)` with the reporter for what is set, when an observer
// or a log is: one that tells `observer` if it is set, and writes through
// `log` if that is.
template <typename Work>
void run_reported(const std::function<void(const Step&)>& observer, WriteLog* log, Work work)
{
    if (!observer) {
        Silent<LoggedWrites> report(LoggedWrites{*log});
        work(report);
    } else if (log == nullptr) {
        Observed<PlainWrites> report(observer, PlainWrites{});
        work(report);
    } else {
        Observed<LoggedWrites> report(observer, LoggedWrites{*log});
        work(report);
    }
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
    reporting = this->observer || log != nullptr;
}

void RB::set_write_log(WriteLog* log)
{
    this->log = log;
    reporting = observer || log != nullptr;
}

RB::~RB()
{
    // While the node in hand has a left child, rotate that child up over
    // it; once it has none, release it and go on with its right child. So
    // the tree is released in order, in one loop, with no memory of its
    // own; the parent links are left as they are.
    Node* node = root;
    while (node != nullptr) {
        Node* const left = node->get_lchild();
        if (left != nullptr) {
            node->set_lchild(left->get_rchild());
            left->set_rchild(node);
            node = left;
        } else {
            Node* const right = node->get_rchild();
            delete node;
            node = right;
        }
    }
}

void RB::left_rot(Node* x)
{
    if (log != nullptr) {
        LoggedWrites writes(*log);
        rotate_left(root, x, writes);
    } else {
        PlainWrites writes;
        rotate_left(root, x, writes);
    }
}

void RB::right_rot(Node* x)
{
    if (log != nullptr) {
        LoggedWrites writes(*log);
        rotate_right(root, x, writes);
    } else {
        PlainWrites writes;
        rotate_right(root, x, writes);
    }
}

void RB::cleanup(Node* node)
{
    if (reporting) {
        out_of_line(
            [this](Node* from) {
                run_reported(observer, log, [&](auto& report) {
                    report.pass(from, 1, 1);
                    fix_up(from, report);
                });
            },
            node);
    } else {
        Silent<PlainWrites> report;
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
                report.set_color(grandparent, RED);
                report.set_color(uncle, BLACK);
                report.set_color(parent, BLACK);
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
                rotate_left(root, parent, report);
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
                report.set_color(parent, BLACK);
                report.set_color(grandparent, RED);
                report.fix_case(Step::Kind::outer_child, node);
                rotate_right(root, grandparent, report);
                report.rotated(Step::Kind::rotated_right, grandparent);
            }
        } else {
            // The mirror image, the parent a right child:
            Node* uncle = grandparent->get_lchild();
            if (is_red(uncle)) {
                // Red uncle: the same recolouring; go on from g.
                report.set_color(grandparent, RED);
                report.set_color(uncle, BLACK);
                report.set_color(parent, BLACK);
                report.fix_case(Step::Kind::red_uncle, node);
                node = grandparent;
            } else if (node == parent->get_lchild()) {
                // Inner child: rotate right at p; go on from p.
                report.fix_case(Step::Kind::inner_child, node);
                rotate_right(root, parent, report);
                report.rotated(Step::Kind::rotated_right, parent);
                node = parent;
            } else {
                // Outer child: p black, g red, rotate left at g.
                report.set_color(parent, BLACK);
                report.set_color(grandparent, RED);
                report.fix_case(Step::Kind::outer_child, node);
                rotate_left(root, grandparent, report);
                report.rotated(Step::Kind::rotated_left, grandparent);
            }
        }
        parent = node->get_parent();
    }
    // The pass starts from a node in the tree, so there is a root.
    const bool root_was_red = root->get_color() == RED;
    report.set_color(root, BLACK);
    if (root_was_red) {
        report.root_black(root);
    }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as callers know it.
void RB::ins(Node* start, Node* node)
{
    if (reporting) {
        out_of_line(
            [this](Node* from, Node* added) {
                run_reported(observer, log, [&](auto& report) { insert(from, added, report); });
            },
            start, node);
    } else {
        Silent<PlainWrites> report;
        insert(start, node, report);
    }
}

// The descent is a loop, but the passes run as a recursive descent would run
// them on its way back: once per node the new key was compared with (once in
// all for an empty tree), always from the new node, after it is linked in.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as in ins.
template <typename Report> void RB::insert(Node* start, Node* node, Report& report)
{
    report.taken(node);
    const std::size_t passes = link(start, node, report);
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
template <typename Writes> std::size_t RB::link(Node* start, Node* node, Writes& writes)
{
    const int key = node->get_key();
    if (root == nullptr) {
        writes.set_root(root, node);
        writes.set_color(node, BLACK);
        return 1;
    }
    const Descent descent = descend(start, key);
    Node* const parent = descent.last;
    if (key < parent->get_key()) {
        writes.set_lchild(parent, node);
    } else {
        writes.set_rchild(parent, node);
    }
    writes.set_parent(node, parent);
    writes.set_color(node, RED);
    return descent.compared;
}

void RB::del(Node* start, int key) { del(start, key, std::cout); }

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as in del.
Removal RB::del(Node* start, int key, std::ostream& out)
{
    if (reporting) {
        Removal done;
        out_of_line(
            [this, &out, &done](Node* from, int sought) {
                run_reported(observer, log,
                             [&](auto& report) { done = remove_key(from, sought, out, report); });
            },
            start, key);
        return done;
    }
    Silent<PlainWrites> report;
    return remove_key(start, key, out, report);
}

// Every level of the search that the key passes through runs a pass from
// its own node once the levels below it are done, deepest first. The search
// is a loop that keeps the nodes it passed, so a tall tree costs memory in
// proportion to its height, but no stack.
template <typename Report>
Removal RB::remove_key(Node* start, int key, std::ostream& out, Report& report)
{
    SearchPath searched;
    Node* const doomed = searched.follow(start, key);
    Node* from = nullptr; // where the pass of the removal's case starts
    Removal done;
    if (doomed == nullptr) {
        out << ABSENT_KEY_MESSAGE << std::endl;
        report.absent(key);
    } else {
        from = remove(doomed, report);
        done.removed = true;
    }
    // A pass runs only if it would change something: if its start's parent
    // is red, or the root is. Only the first pass considered can find the
    // root red (a removal may move a red node there): one that runs leaves
    // it black, and one that is skipped found it black.
    const std::size_t count = searched.size() + (from != nullptr ? 1 : 0);
    std::size_t number = 0;
    const auto consider = [&](Node* level, bool changes) {
        ++number;
        if (changes) {
            report.pass(level, number, count);
            fix_up(level, report);
            done.changed = true; // a pass that runs always changes something
        } else {
            report.settled(level, number, number, count);
        }
    };
    std::size_t left = searched.size(); // levels 0 to left - 1 are still to come
    bool ran = false;
    if (from != nullptr || left > 0) {
        Node* const first = from != nullptr ? from : searched[--left];
        ran = !pass_changes_nothing(first);
        consider(first, ran);
    }
    // Until a pass runs, the nodes are linked as the search found them: each
    // level's parent is the level above it, with the colour the search saw.
    for (; !ran && left > 1; --left) {
        ran = searched[left - 2]->get_color() == RED;
        consider(searched[left - 1], ran);
    }
    for (; left > 0; --left) {
        Node* const level = searched[left - 1];
        consider(level, is_red(level->get_parent()));
    }
    done.changed = done.changed || done.removed;
    return done;
}

// Unlinks the doomed node by the first case that fits and lets it go: the
// writer releases it, or a log holds it. Nothing in the tree points to it
// any more, so its own links are left as they are. Returns the node the
// case's pass starts from, or null when the last node went.
template <typename Report> Node* RB::remove(Node* doomed, Report& report)
{
    const int key = doomed->get_key();
    Node* from = nullptr;
    if (doomed->get_lchild() == nullptr && doomed->get_rchild() == nullptr) {
        from = doomed->get_parent();
        remove_leaf(doomed, report);
        report.let_go(doomed);
        report.removed_leaf(key, from);
    } else if (doomed->get_rchild() == nullptr) {
        from = remove_with_left_only(doomed, report);
        report.let_go(doomed);
        report.removed(Step::Kind::removed_left, key, from);
    } else {
        from = remove_with_successor(doomed, report);
        report.let_go(doomed);
        report.removed(Step::Kind::removed_successor, key, from);
    }
    return from;
}

// A leaf is cut off its parent, which the pass then starts from.
template <typename Writes> void RB::remove_leaf(Node* doomed, Writes& writes)
{
    Node* parent = doomed->get_parent();
    if (parent == nullptr) {
        writes.set_root(root, nullptr);
        return;
    }
    replace_child(root, parent, doomed, nullptr, writes);
}

// The left child moves up into the doomed node's place.
template <typename Writes> Node* RB::remove_with_left_only(Node* doomed, Writes& writes)
{
    Node* child = doomed->get_lchild();
    Node* parent = doomed->get_parent();
    replace_child(root, parent, doomed, child, writes);
    writes.set_parent(child, parent);
    return child;
}

// The in-order successor, the leftmost node of the right subtree, moves into
// the doomed node's place. Nodes move, keys and colours stay with them.
template <typename Writes> Node* RB::remove_with_successor(Node* doomed, Writes& writes)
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
        writes.set_lchild(successor->get_parent(), orphan);
        if (orphan != nullptr) {
            writes.set_parent(orphan, successor->get_parent());
        }
    }
    replace_child(root, parent, doomed, successor, writes);
    writes.set_parent(successor, parent);
    writes.set_lchild(successor, left);
    if (left != nullptr) {
        writes.set_parent(left, successor);
    }
    if (successor != right) {
        writes.set_rchild(successor, right);
        writes.set_parent(right, successor);
    }
    return successor;
}

void RB::display(Node* node, Trunk* outer, bool is_right) const
{
    print_sideways(std::cout, node, outer, is_right);
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): the printer of this tree.
void RB::display(std::ostream& out, const Node* node, Trunk* outer, bool is_right) const
{
    print_sideways(out, node, outer, is_right);
}
