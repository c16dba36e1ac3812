// The demonstration: three trees built from fixed key lists, changed a few
// keys at a time, and printed sideways after each change.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "Red-Black.h"

namespace {

void caption(const char* text) { std::cout << text << std::endl; }

void insert(RB& tree, int key) { tree.ins(tree.get_root(), new Node(key)); }

void insert_all(RB& tree, const std::vector<int>& keys)
{
    for (const int key : keys) {
        insert(tree, key);
    }
}

void remove(RB& tree, int key) { tree.del(tree.get_root(), key); }

void draw(RB& tree) { tree.display(tree.get_root(), nullptr, false); }

void show(RB& tree)
{
    draw(tree);
    std::cout << std::endl;
}

// Every line is flushed as it is written, so a failed write has already
// marked the stream; the reason is the one the failing write left behind.
int exit_status()
{
    std::cout.flush();
    if (std::cout) {
        return 0;
    }
    const int reason = errno;
    std::cerr << "red-black: cannot write standard output";
    if (reason != 0) {
        std::cerr << ": " << std::strerror(reason);
    }
    std::cerr << std::endl;
    return 1;
}

} // namespace

int main()
{
    const std::vector<int> first{41, 38, 31, 12, 19, 8};
    const std::vector<int> second{834, 807, 512, 882, 127, 675, 75,  216, 822, 249, 114, 689,
                                  625, 974, 221, 92,  374, 123, 838, 930, 654, 806, 234, 381};
    const std::vector<int> third{9, 12, 15, 28, 10};

    RB tree1;
    caption("Inserting initial keys from Part a...");
    insert_all(tree1, first);
    caption("After insertion:");
    show(tree1);
    caption("Deleting 12:");
    remove(tree1, 12);
    show(tree1);
    caption("Inserting 32:");
    insert(tree1, 32);
    show(tree1);
    caption("Deleting 41:");
    remove(tree1, 41);
    show(tree1);

    RB tree2;
    caption("Inserting initial keys from Part c...");
    insert_all(tree2, second);
    caption("After insertion:");
    show(tree2);
    caption("Deleting 127:");
    remove(tree2, 127);
    show(tree2);
    caption("Deleting 221:");
    remove(tree2, 221);
    show(tree2);

    RB tree3;
    insert_all(tree3, third);
    caption("Initial Part 2.1 Tree:");
    show(tree3);
    caption("Inserting 100 into Tree 3");
    insert(tree3, 100);
    show(tree3);
    caption("Removing 100");
    remove(tree3, 100);
    draw(tree3);

    return exit_status();
}
