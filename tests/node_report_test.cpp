// The labelled report of one node, for nodes in different places of a tree.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tree_check.h"

namespace {

// Builds a tree from `keys` and reports the node holding `key`; with no keys,
// reports a fresh node that was never inserted. `color`, when given, is set
// on that node first.
struct Case {
    const char* name;
    std::vector<int> keys;
    int key;
    std::optional<int> color;
    std::string expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Node* find(const RB& tree, int key)
{
    Node* node = tree.get_root();
    while (node != nullptr && node->get_key() != key) {
        node = key < node->get_key() ? node->get_lchild() : node->get_rchild();
    }
    return node;
}

// The table keeps one case per block, as written.
// clang-format off
const Case CASES[] = {
    {"RootOfOneNodeTree", {7}, 7, std::nullopt,
     "Node:\n   Value: 7\n   Color: black\n   Parent: NULL\n"
     "   Left Child: NULL\n   Right Child: NULL\n"},
    {"FreshNode", {}, 3, std::nullopt,
     "Node:\n   Value: 3\n   Color: red\n   Parent: NULL\n"
     "   Left Child: NULL\n   Right Child: NULL\n"},
    {"LeftChild", {2, 1, 3}, 1, std::nullopt,
     "Node:\n   Value: 1\n   Color: red\n   Parent: 2\n"
     "   Left Child: NULL\n   Right Child: NULL\n"},
    {"RootWithTwoChildren", {2, 1, 3}, 2, std::nullopt,
     "Node:\n   Value: 2\n   Color: black\n   Parent: NULL\n"
     "   Left Child: 1\n   Right Child: 3\n"},
    {"NegativeKey", {-4, -6, -2}, -4, std::nullopt,
     "Node:\n   Value: -4\n   Color: black\n   Parent: NULL\n"
     "   Left Child: -6\n   Right Child: -2\n"},
    {"ChildOfNegativeKey", {-4, -6, -2}, -2, std::nullopt,
     "Node:\n   Value: -2\n   Color: red\n   Parent: -4\n"
     "   Left Child: NULL\n   Right Child: NULL\n"},
    // Only 1 is red, as in the printed tree; no other value indexes the
    // colour-name table.
    {"ColourOutsideTableReadsBlack", {}, 5, 7,
     "Node:\n   Value: 5\n   Color: black\n   Parent: NULL\n"
     "   Left Child: NULL\n   Right Child: NULL\n"},
    {"NegativeColourReadsBlack", {}, 5, -1,
     "Node:\n   Value: 5\n   Color: black\n   Parent: NULL\n"
     "   Left Child: NULL\n   Right Child: NULL\n"},
};
// clang-format on

class NodeReport : public ::testing::TestWithParam<Case> {};

TEST_P(NodeReport, PrintsTheLabelledLines)
{
    const Case& c = GetParam();
    RB tree;
    insert_keys(tree, c.keys);
    Node fresh(c.key);
    Node* node = c.keys.empty() ? &fresh : find(tree, c.key);
    ASSERT_NE(node, nullptr);
    if (c.color) {
        node->set_color(*c.color);
    }
    // Each of the six lines is flushed as soon as it is written, on
    // standard output and on a stream the caller names.
    const Flushes report = flushed([&] { node->print(); });
    EXPECT_EQ(report.pieces, lines_of(c.expected));
    EXPECT_EQ(report.unflushed, "");
    const Flushes streamed = flushes_of([&](std::ostream& out) { node->print(out); });
    EXPECT_EQ(streamed.pieces, report.pieces);
    EXPECT_EQ(streamed.unflushed, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeReport, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
