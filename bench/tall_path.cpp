// What a tree as tall as it is large costs: builds a path of KEYS keys
// (insert x, insert x + 1, remove x for x = 1, 3, 5, ...; 2 is the deepest
// key) and then, on a thread with a 256 KiB stack, does one thing with it:
//
//   tall_path print KEYS     writes the picture to standard output
//   tall_path remove KEYS    removes the deepest key, then one beyond it
//
// Reports on standard error the path's height and how long the operation
// took, building the path left out.

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "small_stack.h"
#include "tree_check.h"

namespace {

using Clock = std::chrono::steady_clock;

bool run(const std::string& what, int keys)
{
    RB tree;
    build_path(tree, 1, keys);
    const std::size_t levels = height(tree);
    const auto start = Clock::now();
    if (what == "print") {
        tree.display(tree.get_root(), nullptr, false);
    } else {
        remove_key(tree, 2);
        remove_key(tree, 1);
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    std::cerr << "tall_path: " << what << " on a path of " << keys << " keys, height " << levels
              << ": " << took.count() << " s\n";
    return static_cast<bool>(std::cout);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc == 3 ? argv[1] : "";
    const long keys = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if ((what != "print" && what != "remove") || keys < 3 || keys > 100000000) {
        std::cerr << "usage: tall_path print|remove KEYS (3 to 10^8)\n";
        return 2;
    }
    bool written = false;
    if (!run_with_stack(SMALL_STACK, [&] { written = run(what, static_cast<int>(keys)); })) {
        std::cerr << "tall_path: cannot start a thread\n";
        return 1;
    }
    return written ? 0 : 1;
}
