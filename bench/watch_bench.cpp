// What the rule watch adds to a command: n random keys inserted, then
// removed in another order, on the variant or the textbook tree, with an
// observer that only counts the steps, or one that also tells each step to
// a watch. Run by hand, under callgrind, to count the instructions.
//
//     watch_bench variant|textbook counted|watched N

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Textbook.h"
#include "learn/rule_watch.h"

namespace {

template <typename Tree> std::size_t run(Tree& tree, bool watched, std::size_t n)
{
    std::mt19937 rng(1);
    std::vector<int> keys(n);
    for (int& key : keys) {
        key = static_cast<int>(rng() % (4 * n));
    }
    rbshell::RuleWatch watch;
    watch.start(tree.get_root());
    std::size_t steps = 0;
    tree.set_observer([&](const Step& step) {
        ++steps;
        if (watched) {
            watch.after(step, tree.get_root());
        }
    });
    for (const int key : keys) {
        tree.ins(tree.get_root(), new Node(key));
    }
    std::shuffle(keys.begin(), keys.end(), rng);
    std::ostringstream discard;
    for (const int key : keys) {
        tree.del(tree.get_root(), key, discard);
    }
    tree.set_observer({});
    return steps + (watch.first() ? watch.first()->step : 0);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 3 || (args[0] != "variant" && args[0] != "textbook") ||
        (args[1] != "counted" && args[1] != "watched")) {
        std::cerr << "usage: watch_bench variant|textbook counted|watched N\n";
        return 2;
    }
    const bool watched = args[1] == "watched";
    const std::size_t n = std::stoul(args[2]);
    std::size_t steps = 0;
    if (args[0] == "variant") {
        RB tree;
        steps = run(tree, watched, n);
    } else {
        Textbook tree;
        steps = run(tree, watched, n);
    }
    std::cout << steps << "\n";
    return 0;
}
