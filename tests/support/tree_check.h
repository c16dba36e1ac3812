// Helpers shared by the tests, the benchmarks and the fuzzer: building a
// tree, catching what the library writes and when it flushes, and reading a
// tree back out through the node accessors.

#ifndef RED_BLACK_TESTS_TREE_CHECK_H
#define RED_BLACK_TESTS_TREE_CHECK_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "Red-Black.h"

// What removing an absent key writes.
inline const std::string ABSENT_KEY_LINE = "Node does not exist in the tree\n";

// A new node for `key`, handed to the tree (the library's or the reference
// one) the way every caller does it: the descent starts at the root.
template <typename Tree> void insert_key(Tree& tree, int key)
{
    tree.ins(tree.get_root(), new Node(key));
}

template <typename Tree> void insert_keys(Tree& tree, const std::vector<int>& keys)
{
    for (const int key : keys) {
        insert_key(tree, key);
    }
}

template <typename Tree> void remove_key(Tree& tree, int key) { tree.del(tree.get_root(), key); }

// What removing `key` writes (the absent-key line, or nothing).
template <typename Tree> std::string removal_text(Tree& tree, int key)
{
    std::ostringstream out;
    tree.del(tree.get_root(), key, out);
    return out.str();
}

// Insert x, insert the next key beyond it, remove x: with x = 1, 3, 5, ...
// (`lean` +1) this leaves the keys 2, 4, ..., 2n as a path down the left,
// 2 deepest; with x = -1, -3, ... (`lean` -1), the keys -2, ..., -2n down
// the right. Its height is n - 2: the newest key hangs beside the path,
// as the root's other child.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the way it leans, then how far.
template <typename Tree> void build_path(Tree& tree, int lean, int pairs)
{
    for (int i = 0; i < pairs; ++i) {
        const int x = lean * (2 * i + 1);
        insert_key(tree, x);
        insert_key(tree, x + lean);
        remove_key(tree, x);
    }
}

// The sideways picture of a whole tree (the library's or the reference one).
template <typename Tree> std::string picture(const Tree& tree)
{
    std::ostringstream out;
    tree.display(out, tree.get_root(), nullptr, false);
    return out.str();
}

// What reached a stream, cut where it was flushed: `pieces` holds what each
// flush pushed out, in order, and `unflushed` what was still waiting after
// the last one.
struct Flushes {
    std::vector<std::string> pieces;
    std::string unflushed;
};

// A stream buffer with no buffer of its own: every byte written lands in
// `unflushed` at once, and each flush moves what has gathered there into a
// piece of its own.
class FlushRecorder : public std::streambuf {
public:
    Flushes flushes;

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            flushes.unflushed.push_back(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        flushes.unflushed.append(text, static_cast<std::size_t>(count));
        return count;
    }

    int sync() override
    {
        flushes.pieces.push_back(std::move(flushes.unflushed));
        flushes.unflushed.clear();
        return 0;
    }
};

// How what `action(out)` writes to the stream it is given reached it,
// flush by flush.
template <typename Action> Flushes flushes_of(Action action)
{
    FlushRecorder recorder;
    std::ostream out(&recorder);
    action(out);
    return recorder.flushes;
}

// How what `action()` writes to std::cout reached it, flush by flush: for
// the forms of the library that write to standard output. Its buffer is
// put back however `action` ends.
template <typename Action> Flushes flushed(Action action)
{
    class Redirect {
    public:
        explicit Redirect(std::streambuf* to) : old(std::cout.rdbuf(to)) {}
        ~Redirect() { std::cout.rdbuf(old); }
        Redirect(const Redirect&) = delete;
        Redirect& operator=(const Redirect&) = delete;

    private:
        std::streambuf* old;
    };
    FlushRecorder recorder;
    {
        const Redirect redirect(&recorder);
        action();
    }
    return recorder.flushes;
}

// The lines of `text`, each with its newline: what a writer that flushes
// after every line pushes out, flush by flush. Text after the last newline
// is left out.
inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return lines;
}

// Visits a tree's nodes in order (left subtree, node, right subtree) in a
// loop. It keeps the path from the root down to the node it stands on, so
// it can tell that node's depth, its parent and which way each step went
// without trusting the parent links, which the checks below test.
class NodeWalk {
public:
    explicit NodeWalk(const Node* root)
    {
        if (root != nullptr) {
            path.push_back({root, false});
            descend_left();
        }
    }

    // The node the walk stands on; null once every node has been visited.
    const Node* node() const { return path.empty() ? nullptr : path.back().node; }

    // Edges from the root down to the node; the root's depth is 0.
    std::size_t depth() const { return path.size() - 1; }

    // The node above it on the path; null for the root.
    const Node* parent() const { return path.size() < 2 ? nullptr : path[path.size() - 2].node; }

    // Whether the step down to the node at `depth` (1 up to depth()) went to
    // the right.
    bool went_right(std::size_t depth) const { return path[depth].is_right; }

    // On to the next node in order: the leftmost of the right subtree if
    // there is one, else the nearest node above whose left subtree is done.
    void advance()
    {
        if (path.empty()) {
            return;
        }
        if (const Node* right = path.back().node->get_rchild(); right != nullptr) {
            path.push_back({right, true});
            descend_left();
            return;
        }
        while (!path.empty() && path.back().is_right) {
            path.pop_back();
        }
        if (!path.empty()) {
            path.pop_back();
        }
    }

private:
    struct Level {
        const Node* node;
        bool is_right; // reached by a step to the right
    };

    void descend_left()
    {
        for (const Node* left = path.back().node->get_lchild(); left != nullptr;
             left = left->get_lchild()) {
            path.push_back({left, false});
        }
    }

    std::vector<Level> path;
};

// Keys in order (of either tree).
template <typename Tree> std::vector<int> in_order(const Tree& tree)
{
    std::vector<int> keys;
    for (NodeWalk walk(tree.get_root()); walk.node() != nullptr; walk.advance()) {
        keys.push_back(walk.node()->get_key());
    }
    return keys;
}

// How deep a tree's nodes lie: their number, the edges on the longest path
// down from the root, and the sum of every node's depth (the root's is 0).
struct Shape {
    std::size_t nodes = 0;
    std::size_t height = 0;
    std::size_t depth_sum = 0;
};

template <typename Tree> Shape shape_of(const Tree& tree)
{
    Shape shape;
    for (NodeWalk walk(tree.get_root()); walk.node() != nullptr; walk.advance()) {
        ++shape.nodes;
        shape.height = std::max(shape.height, walk.depth());
        shape.depth_sum += walk.depth();
    }
    return shape;
}

template <typename Tree> std::size_t height(const Tree& tree) { return shape_of(tree).height; }

// The first broken link or colour found, or an empty text when every child
// points back to its parent, the root has none, and colours are 0 or 1.
template <typename Tree> std::string link_fault(const Tree& tree)
{
    const Node* root = tree.get_root();
    if (root != nullptr && root->get_parent() != nullptr) {
        return "the root has a parent";
    }
    for (NodeWalk walk(root); walk.node() != nullptr; walk.advance()) {
        const Node* node = walk.node();
        if (node->get_color() != BLACK && node->get_color() != RED) {
            return "node " + std::to_string(node->get_key()) + " has colour " +
                   std::to_string(node->get_color());
        }
        for (const Node* child : {node->get_lchild(), node->get_rchild()}) {
            if (child != nullptr && child->get_parent() != node) {
                return "child " + std::to_string(child->get_key()) + " of " +
                       std::to_string(node->get_key()) + " does not point back";
            }
        }
    }
    return "";
}

// The first red-black rule a tree breaks, or an empty text when it keeps
// them all: the root is black, no red node has a red child, and every path
// from the root down to an absent child meets as many black nodes. The
// textbook tree keeps them; RB's trees need not. Counts black nodes through
// the parent links, so check those first (link_fault).
inline std::string rule_fault(const Node* root)
{
    const auto red = [](const Node* node) { return node != nullptr && node->get_color() == RED; };
    if (red(root)) {
        return "the root is red";
    }
    std::size_t blacks = 0; // on the first path found; every path meets the black root
    for (NodeWalk walk(root); walk.node() != nullptr; walk.advance()) {
        const Node* node = walk.node();
        const std::string key = std::to_string(node->get_key());
        if (red(node) && (red(node->get_lchild()) || red(node->get_rchild()))) {
            return "red " + key + " has a red child";
        }
        if (node->get_lchild() != nullptr && node->get_rchild() != nullptr) {
            continue;
        }
        std::size_t here = 0;
        for (const Node* up = node; up != nullptr; up = up->get_parent()) {
            here += red(up) ? 0 : 1;
        }
        if (blacks == 0) {
            blacks = here;
        } else if (here != blacks) {
            return "a path ending below " + key + " meets " + std::to_string(here) +
                   " black nodes, another " + std::to_string(blacks);
        }
    }
    return "";
}

// Whether the longest path down holds at most 2 log2(n + 1) nodes, that is
// 2^nodes <= (n + 1)^2, as in every tree that keeps the rules.
template <typename Tree> bool height_within_bound(const Tree& tree)
{
    const Shape shape = shape_of(tree);
    if (shape.nodes == 0) {
        return true;
    }
    const std::uint64_t size = shape.nodes + 1;
    const std::size_t on_path = shape.height + 1;
    return on_path < 64 && (std::uint64_t{1} << on_path) <= size * size;
}

inline std::string describe(const Node* node)
{
    if (node == nullptr) {
        return "none";
    }
    return std::to_string(node->get_key()) + (node->get_color() == RED ? "(R)" : "(B)");
}

// The first place where two trees differ in shape, keys or colours; an empty
// text when they are the same. Both are walked in order, side by side: the
// depths of the nodes in order fix a tree's shape, so two trees are the same
// exactly when their walks meet the same key, colour and depth at every step.
// The parent links are compared too.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): actual before expected, as in EXPECT_EQ.
inline std::string shape_difference(const Node* actual, const Node* expected)
{
    NodeWalk a(actual);
    NodeWalk e(expected);
    for (std::size_t position = 0; a.node() != nullptr || e.node() != nullptr; ++position) {
        if (a.node() == nullptr || e.node() == nullptr || a.depth() != e.depth() ||
            describe(a.node()) != describe(e.node())) {
            const auto at = [](const NodeWalk& walk) {
                return walk.node() == nullptr
                           ? std::string("nothing")
                           : describe(walk.node()) + " at depth " + std::to_string(walk.depth());
            };
            return "node " + std::to_string(position) + " in order: " + at(a) + " where " + at(e) +
                   " was expected";
        }
        if (describe(a.node()->get_parent()) != describe(e.parent())) {
            return "the parent of " + describe(e.node()) + " is " +
                   describe(a.node()->get_parent()) + " where " + describe(e.parent()) +
                   " was expected";
        }
        a.advance();
        e.advance();
    }
    return "";
}

#endif
