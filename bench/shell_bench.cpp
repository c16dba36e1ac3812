// The shell's cost against the same calls made straight through the tree's
// API: n random insertions, then every key removed in another order.
//
//   shell_bench script N FILE   writes the quiet script of those 2N lines
//   shell_bench api N           makes the same calls itself and prints the
//                               seconds they took (key generation untimed)
//
// shell_speed.sh runs each side in a fresh process and compares.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "workloads.h"

namespace {

const unsigned KEY_SEED = 1;
const unsigned ORDER_SEED = 2;

int write_script(std::size_t n, const char* path)
{
    const std::vector<int> keys = bench::random_keys(n, KEY_SEED);
    std::string text;
    for (const int key : keys) {
        text += "insert " + std::to_string(key) + "\n";
    }
    for (const int key : bench::shuffled(keys, ORDER_SEED)) {
        text += "remove " + std::to_string(key) + "\n";
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    return out ? 0 : 1;
}

int time_calls(std::size_t n)
{
    const std::vector<int> keys = bench::random_keys(n, KEY_SEED);
    const std::vector<int> order = bench::shuffled(keys, ORDER_SEED);
    auto tree = std::make_unique<RB>();
    const auto start = std::chrono::steady_clock::now();
    bench::insert_all(*tree, keys);
    bench::remove_all(*tree, order);
    const auto stop = std::chrono::steady_clock::now();
    std::printf("%.6f\n", std::chrono::duration<double>(stop - start).count());
    return tree->get_root() == nullptr ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[1] : "";
    const std::size_t n = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;
    if (mode == "script" && argc == 4) {
        return write_script(n, argv[3]);
    }
    if (mode == "api" && argc == 3) {
        return time_calls(n);
    }
    std::cerr << "usage: shell_bench script N FILE | shell_bench api N\n";
    return 2;
}
