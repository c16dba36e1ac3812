// The shell's cost against the same calls made straight through the trees'
// API: n random insertions, then every key removed in another order. The
// shell runs every command on both its trees, the variant and the textbook
// tree, so the calls are made on one of each.
//
//   shell_bench script N FILE   writes the quiet script of those 2N lines
//   shell_bench api N           makes the same calls on both trees itself and
//                               prints the seconds they took (key generation
//                               untimed)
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

#include "Red-Black.h"
#include "Textbook.h"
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
    auto variant = std::make_unique<RB>();
    auto textbook = std::make_unique<Textbook>();
    const auto start = std::chrono::steady_clock::now();
    for (const int key : keys) {
        variant->ins(variant->get_root(), new Node(key));
        textbook->ins(textbook->get_root(), new Node(key));
    }
    for (const int key : order) {
        variant->del(variant->get_root(), key);
        textbook->del(textbook->get_root(), key);
    }
    const auto stop = std::chrono::steady_clock::now();
    std::printf("%.6f\n", std::chrono::duration<double>(stop - start).count());
    return variant->get_root() == nullptr && textbook->get_root() == nullptr ? 0 : 1;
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
