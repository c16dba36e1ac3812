#include "Node.h"

#include <iostream>

namespace {

// Colour names by colour value.
const char* const color_name[] = {"black", "red"};

void print_link(const char* label, const Node* node)
{
    std::cout << label;
    if (node == nullptr) {
        std::cout << "NULL";
    } else {
        std::cout << node->get_key();
    }
    std::cout << std::endl;
}

} // namespace

void Node::print() const
{
    // Only 1 is red, as in the printed tree; any other value reads as black,
    // so the table is never indexed out of range.
    const char* const colour = color_name[color == RED ? RED : BLACK];
    std::cout << "Node:" << std::endl;
    std::cout << "   Value: " << key << std::endl;
    std::cout << "   Color: " << colour << std::endl;
    print_link("   Parent: ", parent);
    print_link("   Left Child: ", lchild);
    print_link("   Right Child: ", rchild);
}
