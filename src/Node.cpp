#include "Node.h"

#include <iostream>

namespace {

// Colour names by colour value.
const char* const color_name[] = {"black", "red"};

void print_link(std::ostream& out, const char* label, const Node* node)
{
    out << label;
    if (node == nullptr) {
        out << "NULL";
    } else {
        out << node->get_key();
    }
    out << std::endl;
}

} // namespace

void Node::print() const { print(std::cout); }

void Node::print(std::ostream& out) const
{
    // Only 1 is red, as in the printed tree; any other value reads as black,
    // so the table is never indexed out of range.
    const char* const colour = color_name[color == RED ? RED : BLACK];
    out << "Node:" << std::endl;
    out << "   Value: " << key << std::endl;
    out << "   Color: " << colour << std::endl;
    print_link(out, "   Parent: ", parent);
    print_link(out, "   Left Child: ", lchild);
    print_link(out, "   Right Child: ", rchild);
}
