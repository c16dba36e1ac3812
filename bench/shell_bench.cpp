// The shell's cost against the same calls made straight through the trees'
// API: n random insertions, then every key removed in another order. The
// shell runs every command on both its trees, the variant and the textbook
// tree, so the calls are made on one of each.
//
//   shell_bench script N FILE   writes the quiet script of those 2N lines
//   shell_bench api N           makes the same calls on both trees itself and
//                               prints the seconds they took (key generation
//                               untimed)
//   shell_bench api+log N       the same, each tree with a write log set, as
//                               the shell's undo keeps one: the writes of the
//                               last UNDO_COMMANDS calls on each tree are
//                               kept, older ones forgotten as calls are made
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
#include "WriteLog.h"
#include "core/shell_limits.h"
#include "workloads.h"

namespace {

const unsigned KEY_SEED = 1;
const unsigned ORDER_SEED = 2;
// The calls whose writes a log keeps, as the shell's undo keeps commands.
const std::size_t KEPT_CALLS = rbshell::UNDO_COMMANDS;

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

// A tree with a write log set on it, which forgets the writes of a call
// once KEPT_CALLS newer calls were made, as the shell's journal does.
template <typename Tree> class Logged {
public:
    Logged() : ends(KEPT_CALLS) { tree.set_write_log(&log); }
    Logged(const Logged&) = delete;
    Logged& operator=(const Logged&) = delete;
    ~Logged() { tree.set_write_log(nullptr); }

    void insert(int key) { tree.ins(tree.get_root(), new Node(key)); }
    void remove(int key) { tree.del(tree.get_root(), key); }
    // A call is over: the oldest kept is forgotten once there are too many.
    void call_made()
    {
        WriteLog::Mark& slot = ends[calls % KEPT_CALLS];
        if (calls >= KEPT_CALLS) {
            log.forget_done(slot);
        }
        slot = log.mark();
        ++calls;
    }
    bool empty() const { return tree.get_root() == nullptr; }

private:
    // The log goes after the tree, holding the nodes it let go.
    WriteLog log;
    Tree tree;
    std::vector<WriteLog::Mark> ends; // where each of the last calls ended
    std::size_t calls = 0;
};

int time_logged_calls(std::size_t n)
{
    const std::vector<int> keys = bench::random_keys(n, KEY_SEED);
    const std::vector<int> order = bench::shuffled(keys, ORDER_SEED);
    auto variant = std::make_unique<Logged<RB>>();
    auto textbook = std::make_unique<Logged<Textbook>>();
    const auto start = std::chrono::steady_clock::now();
    for (const int key : keys) {
        variant->insert(key);
        variant->call_made();
        textbook->insert(key);
        textbook->call_made();
    }
    for (const int key : order) {
        variant->remove(key);
        variant->call_made();
        textbook->remove(key);
        textbook->call_made();
    }
    const auto stop = std::chrono::steady_clock::now();
    std::printf("%.6f\n", std::chrono::duration<double>(stop - start).count());
    return variant->empty() && textbook->empty() ? 0 : 1;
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
    if (mode == "api+log" && argc == 3) {
        return time_logged_calls(n);
    }
    std::cerr << "usage: shell_bench script N FILE | shell_bench api N | shell_bench api+log N\n";
    return 2;
}
