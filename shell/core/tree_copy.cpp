#include "core/tree_copy.h"

#include "Red-Black.h"
#include "Textbook.h"

namespace rbshell {

// Level by level, from the left: the nodes waiting to be visited are known
// long before they are read, so the processor fetches several of them from
// memory at once, where a walk down the links waits for each in turn. A
// copy of a large tree is a visit to nodes scattered through memory.
TreeCopy copy_of(const Node* root, std::size_t size)
{
    TreeCopy copy;
    copy.keys.reserve(size);
    copy.flags.reserve(size);
    std::vector<const Node*> order;
    order.reserve(size);
    if (root != nullptr) {
        order.push_back(root);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Node* node = order[i];
        std::uint8_t flags = node->get_color() == RED ? TreeCopy::RED_FLAG : 0;
        if (node->get_lchild() != nullptr) {
            flags |= TreeCopy::LEFT_FLAG;
            order.push_back(node->get_lchild());
        }
        if (node->get_rchild() != nullptr) {
            flags |= TreeCopy::RIGHT_FLAG;
            order.push_back(node->get_rchild());
        }
        copy.keys.push_back(node->get_key());
        copy.flags.push_back(flags);
    }
    return copy;
}

// The same order, read off the shape's links.
TreeCopy copy_of(const TreeShape& shape)
{
    TreeCopy copy;
    std::vector<std::int32_t> order;
    order.reserve(shape.nodes.size());
    if (shape.root >= 0) {
        order.push_back(shape.root);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ShapeNode& node = shape.nodes[static_cast<std::size_t>(order[i])];
        std::uint8_t flags = node.red ? TreeCopy::RED_FLAG : 0;
        if (node.left >= 0) {
            flags |= TreeCopy::LEFT_FLAG;
            order.push_back(node.left);
        }
        if (node.right >= 0) {
            flags |= TreeCopy::RIGHT_FLAG;
            order.push_back(node.right);
        }
        copy.keys.push_back(node.key);
        copy.flags.push_back(flags);
    }
    return copy;
}

namespace {

int color_of(const TreeCopy& copy, std::size_t i)
{
    return (copy.flags[i] & TreeCopy::RED_FLAG) != 0 ? RED : BLACK;
}

} // namespace

// In the same order: the children of the nodes made so far come next, in
// turn, the left child of each before its right. Either tree takes its
// root through `ins` into an empty tree, which links it and nothing else.
template <typename Tree> std::unique_ptr<Tree> tree_of(const TreeCopy& copy)
{
    auto tree = std::make_unique<Tree>();
    const std::size_t size = copy.keys.size();
    std::vector<Node*> made;
    made.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        made.push_back(new Node(copy.keys[i]));
    }
    if (size > 0) {
        tree->ins(nullptr, made[0]);
    }
    std::size_t next_child = 1;
    for (std::size_t i = 0; i < size; ++i) {
        Node* parent = made[i];
        parent->set_color(color_of(copy, i));
        if ((copy.flags[i] & TreeCopy::LEFT_FLAG) != 0) {
            parent->set_lchild(made[next_child]);
            made[next_child++]->set_parent(parent);
        }
        if ((copy.flags[i] & TreeCopy::RIGHT_FLAG) != 0) {
            parent->set_rchild(made[next_child]);
            made[next_child++]->set_parent(parent);
        }
    }
    return tree;
}

template std::unique_ptr<RB> tree_of<RB>(const TreeCopy& copy);
template std::unique_ptr<Textbook> tree_of<Textbook>(const TreeCopy& copy);

} // namespace rbshell
