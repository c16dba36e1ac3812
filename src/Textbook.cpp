#include "Textbook.h"

#include <iostream>
#include <utility>

#include "Links.h"
#include "WriteLog.h"

namespace {

bool is_right_child(const Node* node)
{
    const Node* parent = node->get_parent();
    return parent != nullptr && parent->get_rchild() == node;
}

// The first node holding `key` on the way down from `node`, or null.
Node* find(Node* node, int key)
{
    while (node != nullptr) {
        const int here = node->get_key();
        if (key < here) {
            node = node->get_lchild();
        } else if (here < key) {
            node = node->get_rchild();
        } else {
            return node;
        }
    }
    return nullptr;
}

Node* leftmost(Node* node)
{
    while (node->get_lchild() != nullptr) {
        node = node->get_lchild();
    }
    return node;
}

// The reporter a worker runs with when no observer is set: it tells
// nothing. Every method is empty and inline, so that with plain writes the
// worker compiles to the algorithm alone. It writes through `Writes` (see
// Links.h): plain stores, or a log's.
template <typename Writes> struct Silent : Writes {
    explicit Silent(Writes writes = Writes()) : Writes(writes) {}

    void linked(const Node* /*node*/) {}
    void fix_case(Step::Kind /*kind*/, const Node* /*node*/) {}
    void rotated(Step::Kind /*kind*/, const Node* /*node*/) {}
    void root_black(const Node* /*root*/) {}
    void absent(int /*key*/) {}
    void replaced(Step::Kind /*kind*/, int /*key*/, const Node* /*heir*/, const Node* /*parent*/) {}
    void extra_black(Step::Kind /*kind*/, const Node* /*node*/, const Node* /*parent*/,
                     bool /*is_right*/)
    {
    }
    void extra_black_end(Step::Kind /*kind*/, const Node* /*node*/) {}
};

// The reporter that tells the observer, one Step per call. Each call comes
// right after the step it tells, so the nodes a step names beside the ones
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

    // Told once the insertion's case is chosen and its colours changed,
    // before anything rotates.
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

    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the heir, then where it hangs.
    void replaced(Step::Kind kind, int key, const Node* heir, const Node* parent)
    {
        Step step{kind};
        step.key = key;
        step.node = heir;
        step.parent = parent;
        observer(step);
    }

    // Where the extra black sits, and its sibling as the links now stand.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the node, then its parent.
    void extra_black(Step::Kind kind, const Node* node, const Node* parent, bool is_right)
    {
        Step step{kind};
        step.node = node;
        step.parent = parent;
        step.is_right = is_right;
        if (parent != nullptr) {
            step.sibling = is_right ? parent->get_lchild() : parent->get_rchild();
        }
        observer(step);
    }

    void extra_black_end(Step::Kind kind, const Node* node)
    {
        Step step{kind};
        step.node = node;
        observer(step);
    }

private:
    std::function<void(const Step&)> observer;
};

// Runs `work(args...)` as a call of its own. The public operations send
// their observed form through here: inlined beside the silent form, it gave
// the silent form its larger frame and register saves, about 5 % more
// instructions per silent insertion and per silent removal (10^4 random
// insertions: 3,543,732 against 3,373,770).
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

Textbook::~Textbook()
{
    // Walk down to a leaf, release it and climb back to its parent, so that
    // no recursion and no extra memory is needed.
    const PlainWrites writes;
    Node* node = root;
    while (node != nullptr) {
        if (node->get_lchild() != nullptr) {
            node = node->get_lchild();
        } else if (node->get_rchild() != nullptr) {
            node = node->get_rchild();
        } else {
            Node* parent = node->get_parent();
            replace_child(root, parent, node, nullptr, writes);
            delete node;
            node = parent;
        }
    }
}

void Textbook::set_observer(std::function<void(const Step&)> observer)
{
    this->observer = std::move(observer);
    reporting = this->observer || log != nullptr;
}

void Textbook::set_write_log(WriteLog* log)
{
    this->log = log;
    reporting = observer || log != nullptr;
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): the printer of this tree.
void Textbook::display(std::ostream& out, const Node* node, Trunk* outer, bool is_right) const
{
    print_sideways(out, node, outer, is_right);
}

void Textbook::left_rot(Node* x)
{
    if (log != nullptr) {
        LoggedWrites writes(*log);
        rotate_left(root, x, writes);
    } else {
        PlainWrites writes;
        rotate_left(root, x, writes);
    }
}

void Textbook::right_rot(Node* x)
{
    if (log != nullptr) {
        LoggedWrites writes(*log);
        rotate_right(root, x, writes);
    } else {
        PlainWrites writes;
        rotate_right(root, x, writes);
    }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as in RB::ins.
void Textbook::ins(Node* start, Node* node)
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

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as in ins.
template <typename Report> void Textbook::insert(Node* start, Node* node, Report& report)
{
    report.taken(node);
    link(start, node, report);
    report.linked(node);
    fix_insertion(node, report);
}

// Links `node` in, red, where the descent from `start` runs out.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as in ins.
template <typename Writes> void Textbook::link(Node* start, Node* node, Writes& writes)
{
    const int key = node->get_key();
    Node* parent = nullptr;
    bool left = false;
    for (Node* below = start; below != nullptr;) {
        parent = below;
        left = key < below->get_key();
        below = left ? below->get_lchild() : below->get_rchild();
    }
    writes.set_parent(node, parent);
    writes.set_color(node, RED);
    if (parent == nullptr) {
        writes.set_root(root, node);
    } else if (left) {
        writes.set_lchild(parent, node);
    } else {
        writes.set_rchild(parent, node);
    }
}

// The insertion's fix-up, upward from the new red node. A round starts
// with the current node x red and its parent red, the one rule broken; the
// root is black, so the parent has a parent of its own. The pictures show
// the cases with the parent a left child: g, p and u are the grandparent,
// parent and uncle, t a subtree. Lower case is red, upper case black.
template <typename Report> void Textbook::fix_insertion(Node* node, Report& report)
{
    Node* parent = node->get_parent();
    while (is_red(parent)) {
        Node* grandparent = parent->get_parent();
        if (grandparent == nullptr) {
            break; // a red root, which only an observer's throw leaves: made black below
        }
        if (parent == grandparent->get_lchild()) {
            Node* uncle = grandparent->get_rchild();
            if (is_red(uncle)) {
                // Red uncle: p and u black, g red; on from g (x may be
                // either child of p).
                /*
                 *       G             g
                 *      / \           / \
                 *     p   u   -->   P   U
                 *    /             /
                 *   x             x
                 */
                report.set_color(parent, BLACK);
                report.set_color(uncle, BLACK);
                report.set_color(grandparent, RED);
                report.fix_case(Step::Kind::red_uncle, node);
                node = grandparent;
            } else {
                if (node == parent->get_rchild()) {
                    // Inner child: rotate left at p, which becomes the
                    // outer child of x; the outer case goes on from p.
                    /*
                     *       G             G
                     *      / \           / \
                     *     p   U   -->   x   U
                     *      \           /
                     *       x         p
                     */
                    report.fix_case(Step::Kind::inner_child, node);
                    rotate_left(root, parent, report);
                    report.rotated(Step::Kind::rotated_left, parent);
                    std::swap(node, parent);
                }
                // Outer child: p black, g red, rotate right at g; p's
                // children are both red under a black p, and it ends here.
                /*
                 *       G             P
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
            // The mirror image, the parent a right child.
            Node* uncle = grandparent->get_lchild();
            if (is_red(uncle)) {
                // Red uncle: the same recolouring; on from g.
                report.set_color(parent, BLACK);
                report.set_color(uncle, BLACK);
                report.set_color(grandparent, RED);
                report.fix_case(Step::Kind::red_uncle, node);
                node = grandparent;
            } else {
                if (node == parent->get_lchild()) {
                    // Inner child: rotate right at p.
                    report.fix_case(Step::Kind::inner_child, node);
                    rotate_right(root, parent, report);
                    report.rotated(Step::Kind::rotated_right, parent);
                    std::swap(node, parent);
                }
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
    const bool root_was_red = root->get_color() == RED;
    report.set_color(root, BLACK);
    if (root_was_red) {
        report.root_black(root);
    }
}

void Textbook::del(Node* start, int key) { del(start, key, std::cout); }

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as in RB::del.
Removal Textbook::del(Node* start, int key, std::ostream& out)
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

template <typename Report>
Removal Textbook::remove_key(Node* start, int key, std::ostream& out, Report& report)
{
    Node* const doomed = find(start, key);
    if (doomed == nullptr) {
        out << ABSENT_KEY_MESSAGE << std::endl;
        report.absent(key);
        return {};
    }
    remove(doomed, report);
    return {true, true};
}

// Takes `doomed` out of its place and lets it go: the writer releases it,
// or a log holds it. If a black node left
// its place and the tree is not empty, the paths through that place lack a
// black node: the fix-up works off the extra black that stands for it.
template <typename Report> void Textbook::remove(Node* doomed, Report& report)
{
    const int key = doomed->get_key();
    const Splice done = splice(doomed, report);
    report.let_go(doomed);
    const Hole& hole = done.hole;
    report.replaced(done.kind, key, done.heir,
                    done.heir != nullptr ? done.heir->get_parent() : hole.parent);
    if (done.lost == BLACK && root != nullptr) {
        report.extra_black(Step::Kind::extra_black, hole.node, hole.parent, hole.is_right);
        fix_removal(hole, report);
    }
}

// Unlinks `doomed` by the case that fits: with no left child its right
// child (or none) takes its place, with no right child its left child, and
// with two children its in-order successor.
template <typename Writes> Textbook::Splice Textbook::splice(Node* doomed, Writes& writes)
{
    if (doomed->get_lchild() == nullptr) {
        Node* child = doomed->get_rchild();
        return {Step::Kind::replaced_by_right, child, doomed->get_color(),
                replace_by_child(doomed, child, writes)};
    }
    if (doomed->get_rchild() == nullptr) {
        Node* child = doomed->get_lchild();
        return {Step::Kind::replaced_by_left, child, doomed->get_color(),
                replace_by_child(doomed, child, writes)};
    }
    Node* successor = leftmost(doomed->get_rchild());
    const int lost = successor->get_color();
    return {Step::Kind::replaced_by_successor, successor, lost,
            replace_by_successor(doomed, successor, writes)};
}

// `child`, doomed's only child or null, takes doomed's place.
template <typename Writes>
Textbook::Hole Textbook::replace_by_child(Node* doomed, Node* child, Writes& writes)
{
    Node* parent = doomed->get_parent();
    const bool is_right = is_right_child(doomed);
    replace_child(root, parent, doomed, child, writes);
    if (child != nullptr) {
        writes.set_parent(child, parent);
    }
    return {child, parent, is_right};
}

// The successor, the leftmost node of doomed's right subtree, takes
// doomed's place and colour; the successor's right child (or none) takes
// the successor's place, which is where a lost black is missed.
template <typename Writes>
Textbook::Hole Textbook::replace_by_successor(Node* doomed, Node* successor, Writes& writes)
{
    Node* right = doomed->get_rchild();
    Node* orphan = successor->get_rchild();
    Hole hole{orphan, successor, true};
    if (successor != right) {
        // Lift the successor, a left child, out of the right subtree.
        Node* above = successor->get_parent();
        writes.set_lchild(above, orphan);
        if (orphan != nullptr) {
            writes.set_parent(orphan, above);
        }
        writes.set_rchild(successor, right);
        writes.set_parent(right, successor);
        hole = {orphan, above, false};
    }
    Node* parent = doomed->get_parent();
    replace_child(root, parent, doomed, successor, writes);
    writes.set_parent(successor, parent);
    Node* left = doomed->get_lchild();
    writes.set_lchild(successor, left);
    writes.set_parent(left, successor);
    writes.set_color(successor, doomed->get_color());
    return hole;
}

// The removal's fix-up. The place `hole` names counts one black too few on
// every path through it; the extra black put there makes up for it, and
// each round either moves it up a level or works it off. The pictures show
// the cases with the extra black on a left child x (drawn X, for it may be
// an absent child): p is its parent, s its sibling, n and f the sibling's
// near and far children. Lower case is red, upper case black, and ? either.
template <typename Report> void Textbook::fix_removal(Hole hole, Report& report)
{
    for (;;) {
        if (is_red(hole.node)) {
            // A red node takes the extra black: made black, it makes up for
            // the black that left.
            report.set_color(hole.node, BLACK);
            report.extra_black_end(Step::Kind::extra_black_absorbed, hole.node);
            return;
        }
        if (hole.node == root) {
            // Every path meets the root, so at the root the extra black can
            // go: the paths through it are all one black short, but alike.
            report.extra_black_end(Step::Kind::extra_black_at_root, hole.node);
            return;
        }
        Node* parent = hole.parent;
        if (!hole.is_right) {
            Node* sibling = parent->get_rchild();
            if (is_red(sibling)) {
                // Red sibling: s black, p red, rotate left at p; x's new
                // sibling is black, and a later round takes it.
                /*
                 *      P                S
                 *     / \              / \
                 *    X   s     -->    p   F
                 *       / \          / \
                 *      N   F        X   N
                 */
                report.set_color(sibling, BLACK);
                report.set_color(parent, RED);
                report.extra_black(Step::Kind::sibling_red, hole.node, parent, false);
                rotate_left(root, parent, report);
                report.rotated(Step::Kind::rotated_left, parent);
            } else if (sibling == nullptr ||
                       (!is_red(sibling->get_lchild()) && !is_red(sibling->get_rchild()))) {
                // Black sibling with no red child: s red, and the extra
                // black moves up to p, which ends it if p is red. (A sibling
                // is absent only where an observer's throw left the black
                // counts uneven.)
                /*
                 *      p?               p?   <- the extra black
                 *     / \              / \
                 *    X   S     -->    X   s
                 *       / \              / \
                 *      N   F            N   F
                 */
                if (sibling != nullptr) {
                    report.set_color(sibling, RED);
                }
                report.extra_black(Step::Kind::sibling_children_black, hole.node, parent, false);
                hole = {parent, parent->get_parent(), is_right_child(parent)};
            } else if (!is_red(sibling->get_rchild())) {
                // Black sibling, far child black, near child red: n black,
                // s red, rotate right at s; x's new sibling n has a red far
                // child, s, and a later round takes it.
                /*
                 *      p?               p?
                 *     / \              / \
                 *    X   S     -->    X   N
                 *       / \                \
                 *      n   F                s
                 *                            \
                 *                             F
                 */
                report.set_color(sibling->get_lchild(), BLACK);
                report.set_color(sibling, RED);
                report.extra_black(Step::Kind::near_child_red, hole.node, parent, false);
                rotate_right(root, sibling, report);
                report.rotated(Step::Kind::rotated_right, sibling);
            } else {
                // Black sibling, far child red: s takes p's colour, p and f
                // black, rotate left at p. The black p above x is the black
                // the paths through x lacked; the fix-up ends.
                /*
                 *      p?               s?
                 *     / \              / \
                 *    X   S     -->    P   F
                 *       / \          / \
                 *      n?  f        X   n?
                 */
                report.set_color(sibling, parent->get_color());
                report.set_color(parent, BLACK);
                report.set_color(sibling->get_rchild(), BLACK);
                report.extra_black(Step::Kind::far_child_red, hole.node, parent, false);
                rotate_left(root, parent, report);
                report.rotated(Step::Kind::rotated_left, parent);
                return;
            }
        } else {
            // The mirror image, the extra black on a right child.
            Node* sibling = parent->get_lchild();
            if (is_red(sibling)) {
                // Red sibling: s black, p red, rotate right at p.
                report.set_color(sibling, BLACK);
                report.set_color(parent, RED);
                report.extra_black(Step::Kind::sibling_red, hole.node, parent, true);
                rotate_right(root, parent, report);
                report.rotated(Step::Kind::rotated_right, parent);
            } else if (sibling == nullptr ||
                       (!is_red(sibling->get_lchild()) && !is_red(sibling->get_rchild()))) {
                // Black sibling with no red child: s red; up to p.
                if (sibling != nullptr) {
                    report.set_color(sibling, RED);
                }
                report.extra_black(Step::Kind::sibling_children_black, hole.node, parent, true);
                hole = {parent, parent->get_parent(), is_right_child(parent)};
            } else if (!is_red(sibling->get_lchild())) {
                // Far child black, near child red: n black, s red, rotate
                // left at s.
                report.set_color(sibling->get_rchild(), BLACK);
                report.set_color(sibling, RED);
                report.extra_black(Step::Kind::near_child_red, hole.node, parent, true);
                rotate_left(root, sibling, report);
                report.rotated(Step::Kind::rotated_left, sibling);
            } else {
                // Far child red: s takes p's colour, p and f black, rotate
                // right at p; the fix-up ends.
                report.set_color(sibling, parent->get_color());
                report.set_color(parent, BLACK);
                report.set_color(sibling->get_lchild(), BLACK);
                report.extra_black(Step::Kind::far_child_red, hole.node, parent, true);
                rotate_right(root, parent, report);
                report.rotated(Step::Kind::rotated_right, parent);
                return;
            }
        }
    }
}
