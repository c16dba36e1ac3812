#include "Red-Black.h"

#include <array>
#include <cstddef>
#include <deque>
#include <iostream>
#include <vector>

namespace {

// The five segments a trunk can hold. The dash is U+2014 EM DASH.
const std::string BLANK_SEGMENT = "    ";
const std::string BAR_SEGMENT = "   |";
const std::string ROOT_SEGMENT = "\u2014\u2014\u2014";
const std::string RIGHT_SEGMENT = ".\u2014\u2014\u2014";
const std::string LEFT_SEGMENT = "`\u2014\u2014\u2014";

bool is_red(const Node* node) { return node != nullptr && node->get_color() == RED; }

// The nodes a search passed through. Most searches are short, so the
// deepest nodes are kept in a buffer in the object itself; each time it
// fills, its contents move to the heap, so a long search spills over there.
class SearchPath {
public:
    void push(Node* node)
    {
        if (count == near.size()) {
            far.insert(far.end(), near.begin(), near.end());
            count = 0;
        }
        near[count++] = node;
    }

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

} // namespace

// A pass from `node` changes nothing exactly when its loop would not start
// (the parent is absent or black) and the root is already black.
bool RB::settled(const Node* node) const { return !is_red(node->get_parent()) && !is_red(root); }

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

// Works upward while the current node's parent is red. The pass ignores the
// colour of the node it starts from, so it also runs from black nodes.
void RB::cleanup(Node* node)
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
                node = grandparent;
            } else if (node == parent->get_rchild()) {
                // Case 2: inner grandchild; rotate it outward, go on from the old parent.
                left_rot(parent);
                node = parent;
            } else {
                // Case 3: outer grandchild; rotate the grandparent down.
                parent->set_color(BLACK);
                grandparent->set_color(RED);
                right_rot(grandparent);
            }
        } else {
            Node* uncle = grandparent->get_lchild();
            if (is_red(uncle)) {
                // Case 1 mirrored: red uncle; move the red up to the grandparent.
                grandparent->set_color(RED);
                uncle->set_color(BLACK);
                parent->set_color(BLACK);
                node = grandparent;
            } else if (node == parent->get_lchild()) {
                // Case 2 mirrored: inner grandchild; rotate it outward, go on from the old parent.
                right_rot(parent);
                node = parent;
            } else {
                // Case 3 mirrored: outer grandchild; rotate the grandparent down.
                parent->set_color(BLACK);
                grandparent->set_color(RED);
                left_rot(grandparent);
            }
        }
        parent = node->get_parent();
    }
    // A pass only ever runs on a tree that still holds a node: removal runs
    // passes only from nodes that stay linked in.
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
    root->set_color(BLACK);
}

// The descent is a loop, but the passes run as a recursive descent would run
// them on its way back: once per node the new key was compared with (once in
// all for an empty tree), always from the new node, after it is linked in.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start node first, as callers know it.
void RB::ins(Node* start, Node* node)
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
    // A pass that would change nothing leaves the tree as it found it, so
    // every later pass from the same node would change nothing either.
    for (; passes > 0 && !settled(node); --passes) {
        cleanup(node);
    }
}

// Every level of the search that the key passes through runs a pass from
// its own node once the levels below it are done, deepest first. The search
// is a loop that keeps the nodes it passed, so a tall tree costs memory in
// proportion to its height, but no stack.
void RB::del(Node* start, int key)
{
    SearchPath searched;
    Node* node = start;
    while (node != nullptr && node->get_key() != key) {
        searched.push(node);
        node = node->get_key() > key ? node->get_lchild() : node->get_rchild();
    }
    if (node == nullptr) {
        std::cout << "Node does not exist in the tree" << std::endl;
    } else {
        remove(node);
    }
    searched.deepest_first([this](Node* level) {
        if (!settled(level)) {
            cleanup(level);
        }
    });
}

// Unlinks the doomed node by the first case that fits, then releases it;
// nothing in the tree points to it any more, so its own links are left as
// they are.
void RB::remove(Node* doomed)
{
    if (doomed->get_lchild() == nullptr && doomed->get_rchild() == nullptr) {
        remove_leaf(doomed);
    } else if (doomed->get_rchild() == nullptr) {
        remove_with_left_only(doomed);
    } else {
        remove_with_successor(doomed);
    }
    delete doomed;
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
    cleanup(parent);
}

// The left child moves up into the doomed node's place.
void RB::remove_with_left_only(Node* doomed)
{
    Node* child = doomed->get_lchild();
    Node* parent = doomed->get_parent();
    replace_child(parent, doomed, child);
    child->set_parent(parent);
    cleanup(child);
}

// The in-order successor, the leftmost node of the right subtree, moves into
// the doomed node's place. Nodes move, keys and colours stay with them.
void RB::remove_with_successor(Node* doomed)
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
    cleanup(successor);
}

// Outermost first, as a line reads. The chain is walked twice, once to
// measure it and once to fill the text from its far end, so a deep chain
// needs neither recursion nor a list of its links.
void showTrunks(Trunk* trunk)
{
    std::size_t length = 0;
    for (const Trunk* level = trunk; level != nullptr; level = level->outer) {
        length += level->segment.size();
    }
    std::string text(length, ' ');
    for (const Trunk* level = trunk; level != nullptr; level = level->outer) {
        length -= level->segment.size();
        text.replace(length, level->segment.size(), level->segment);
    }
    std::cout << text;
}

namespace {

// One level of the printer's walk, standing for one call of the recursive
// printer: its node, its trunk, and what it has still to do.
struct Level {
    enum class Next { right_subtree, own_line, left_subtree_done };

    const Node* node;
    bool is_right;
    Trunk trunk;
    Next next;
};

// The node's own line. Its trunk shows the side it hangs from; the caller's
// level shows a bar from here down to the caller's line when this is a right
// child, and is blank when this is a left child.
void print_own_line(Level& level)
{
    Trunk* const outer = level.trunk.outer;
    std::string saved = BLANK_SEGMENT;
    if (outer == nullptr) {
        level.trunk.segment = ROOT_SEGMENT;
    } else if (level.is_right) {
        level.trunk.segment = RIGHT_SEGMENT;
        saved = BAR_SEGMENT;
    } else {
        level.trunk.segment = LEFT_SEGMENT;
        outer->segment = saved;
    }
    showTrunks(&level.trunk);
    const Node* node = level.node;
    std::cout << ' ' << node->get_key() << '(' << (node->get_color() == RED ? 'R' : 'B') << ')'
              << std::endl;
    if (outer != nullptr) {
        outer->segment = saved;
    }
    // This level shows a bar from here down to the left child's line.
    level.trunk.segment = BAR_SEGMENT;
}

} // namespace

// Reverse in-order: the right subtree above the node's line, the left below.
// The levels of the walk live on the heap, in a deque, so that a level's
// trunk stays where it is while the levels below link to it, and a tall tree
// needs no stack.
void RB::display(Node* node, Trunk* outer, bool is_right) const
{
    std::deque<Level> levels;
    const auto enter = [&levels](const Node* child, Trunk* caller_trunk, bool right) {
        if (child != nullptr) {
            levels.push_back(
                {child, right, Trunk{caller_trunk, BLANK_SEGMENT}, Level::Next::right_subtree});
        }
    };
    enter(node, outer, is_right);
    while (!levels.empty()) {
        Level& level = levels.back();
        switch (level.next) {
        case Level::Next::right_subtree:
            level.next = Level::Next::own_line;
            enter(level.node->get_rchild(), &level.trunk, true);
            break;
        case Level::Next::own_line:
            print_own_line(level);
            level.next = Level::Next::left_subtree_done;
            enter(level.node->get_lchild(), &level.trunk, false);
            break;
        case Level::Next::left_subtree_done:
            levels.pop_back();
            break;
        }
    }
}
