// libFuzzer target: the input bytes are a sequence of operations on one tree
// (insert, remove, display, report a node), checked after every operation
// against a std::multiset and against the plain recursive form of the
// algorithm, both run beside it. Any breach aborts.
//
// Encoding, one operation after another until the bytes run out:
//   op byte: bits 0-1 pick the operation (0 insert, 1 remove, 2 display,
//            3 report), bits 2-3 pick how an insert or remove key is read:
//            0 one byte, narrowed to -8..7 so equal keys are common;
//            1 one signed byte; 2 four bytes, little-endian;
//            3 one byte choosing INT_MIN, INT_MAX, -1 or 0.
//   report: one byte choosing the node, by in-order position.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "reference_tree.h"
#include "tree_check.h"

namespace {

// The tree is kept small enough for the checks after every step to stay fast.
constexpr std::size_t MAX_NODES = 1024;

// The five trunk segments a picture line is made of.
const std::string BLANK = "    ";
const std::string BAR = "   |";
const std::string ROOT = "\u2014\u2014\u2014";
const std::string RIGHT = ".\u2014\u2014\u2014";
const std::string LEFT = "`\u2014\u2014\u2014";

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool empty() const { return pos == size; }
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }

    int key(unsigned form)
    {
        switch (form) {
        case 0:
            return static_cast<std::int8_t>(byte()) >> 4;
        case 1:
            return static_cast<std::int8_t>(byte());
        case 2: {
            std::uint32_t bits = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                bits |= static_cast<std::uint32_t>(byte()) << shift;
            }
            return static_cast<std::int32_t>(bits);
        }
        default: {
            const int extremes[] = {INT_MIN, INT_MAX, -1, 0};
            return extremes[byte() % 4];
        }
        }
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

void require(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "breach: %s\n", what.c_str());
        std::abort();
    }
}

// The nodes in order, each with the turns from the root down to it
// (true for a step to the right).
struct Placed {
    const Node* node;
    std::vector<bool> path;
};

std::vector<Placed> placed_nodes(const RB& tree)
{
    std::vector<Placed> nodes;
    for (NodeWalk walk(tree.get_root()); walk.node() != nullptr; walk.advance()) {
        std::vector<bool> path;
        for (std::size_t depth = 1; depth <= walk.depth(); ++depth) {
            path.push_back(walk.went_right(depth));
        }
        nodes.push_back({walk.node(), path});
    }
    return nodes;
}

void check_structure(const RB& tree, const reference::Tree& oracle, const std::multiset<int>& model)
{
    require(in_order(tree) == std::vector<int>(model.begin(), model.end()),
            "in-order keys differ from the model");
    const std::string fault = link_fault(tree);
    require(fault.empty(), fault);
    const std::string difference = shape_difference(tree.get_root(), oracle.get_root());
    require(difference.empty(), "differs from the oracle: " + difference);
}

// Splits a picture line into its trunk segments and the node text after them.
bool split_line(const std::string& line, std::vector<std::string>& segments, std::string& rest)
{
    std::size_t pos = 0;
    for (;;) {
        bool matched = false;
        for (const std::string& kind : {BLANK, BAR, ROOT, RIGHT, LEFT}) {
            if (line.compare(pos, kind.size(), kind) == 0) {
                segments.push_back(kind);
                pos += kind.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            break;
        }
    }
    rest = line.substr(pos);
    return !segments.empty();
}

// One line per node, reverse in-order. A line holds one segment per level
// down to the node: at the node's own level the root, right-child or
// left-child segment; above it a bar where the path turns (the line lies
// between a child's line and its parent's), else a blank. Then " key(R)"
// or " key(B)".
void check_picture(const RB& tree, const std::string& text)
{
    const std::vector<Placed> nodes = placed_nodes(tree);
    std::istringstream lines(text);
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        require(count < nodes.size(), "more picture lines than nodes");
        const Placed& p = nodes[nodes.size() - 1 - count];
        ++count;
        std::vector<std::string> segments;
        std::string rest;
        require(split_line(line, segments, rest), "line without trunk: " + line);
        require(segments.size() == p.path.size() + 1, "wrong depth on line: " + line);
        for (std::size_t level = 0; level + 1 < p.path.size(); ++level) {
            const bool turns = p.path[level] != p.path[level + 1];
            require(segments[level] == (turns ? BAR : BLANK), "wrong trunk on line: " + line);
        }
        if (!p.path.empty()) {
            require(segments[p.path.size() - 1] == BLANK, "bar beside a child: " + line);
        }
        const std::string& own = p.path.empty() ? ROOT : p.path.back() ? RIGHT : LEFT;
        require(segments.back() == own, "wrong segment for the node's side: " + line);
        const char tag = p.node->get_color() == RED ? 'R' : 'B';
        require(rest == " " + std::to_string(p.node->get_key()) + "(" + tag + ")",
                "wrong node text: " + line);
    }
    require(count == nodes.size(), "fewer picture lines than nodes");
    require(text.empty() || text.back() == '\n', "picture does not end with a newline");
}

std::string key_or_null(const Node* node)
{
    return node == nullptr ? "NULL" : std::to_string(node->get_key());
}

void check_report(const RB& tree, std::uint8_t choice)
{
    const std::vector<Placed> nodes = placed_nodes(tree);
    if (nodes.empty()) {
        return;
    }
    const Node* node = nodes[choice % nodes.size()].node;
    const std::string expected = "Node:\n   Value: " + std::to_string(node->get_key()) +
                                 "\n   Color: " + (node->get_color() == RED ? "red" : "black") +
                                 "\n   Parent: " + key_or_null(node->get_parent()) +
                                 "\n   Left Child: " + key_or_null(node->get_lchild()) +
                                 "\n   Right Child: " + key_or_null(node->get_rchild()) + "\n";
    std::ostringstream report;
    node->print(report);
    require(report.str() == expected, "wrong node report");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    RB tree;
    reference::Tree oracle;
    std::multiset<int> model;
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        switch (op % 4) {
        case 0: {
            const int key = in.key((op >> 2) % 4);
            if (model.size() >= MAX_NODES) {
                break;
            }
            insert_key(tree, key);
            insert_key(oracle, key);
            model.insert(key);
            break;
        }
        case 1: {
            const int key = in.key((op >> 2) % 4);
            const auto found = model.find(key);
            const bool present = found != model.end();
            const std::string before = picture(tree);
            std::ostringstream out;
            const Removal done = tree.del(tree.get_root(), key, out);
            require(out.str() == (present ? "" : ABSENT_KEY_LINE),
                    "absent-key line wrong for " + std::to_string(key));
            require(out.str() == removal_text(oracle, key),
                    "removal wrote other text than the oracle");
            require(done.removed == present, "removal misreports whether it found the key");
            require(done.changed == (picture(tree) != before),
                    "removal misreports whether the tree changed");
            if (present) {
                model.erase(found);
            }
            break;
        }
        case 2:
            check_picture(tree, picture(tree));
            break;
        default:
            check_report(tree, in.byte());
            break;
        }
        check_structure(tree, oracle, model);
        require(picture(tree) == picture(oracle), "the picture differs from the oracle's");
    }
    return 0;
}
