// The measured workloads, shared by the benchmarks and the instruction
// counter so that both measure the same code. Each workload comes in a
// form for the tree and one for std::multiset<int> (insertion and removal
// also in one for the textbook tree), on the same keys;
// setting up and tearing down are kept apart from the operation itself.

#ifndef RED_BLACK_BENCH_WORKLOADS_H
#define RED_BLACK_BENCH_WORKLOADS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Red-Black.h"
#include "Textbook.h"
#include "tree_check.h"

namespace bench {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): how many, then the seed.
inline std::vector<int> random_keys(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<int> keys(n);
    for (int& key : keys) {
        key = static_cast<int>(static_cast<std::int32_t>(rng()));
    }
    return keys;
}

inline std::vector<int> ascending_keys(std::size_t n)
{
    std::vector<int> keys(n);
    std::iota(keys.begin(), keys.end(), 0);
    return keys;
}

inline std::vector<int> shuffled(std::vector<int> keys, unsigned seed)
{
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    return keys;
}

// The operations, one call per measured part. Node allocation belongs to
// insertion on both sides, as it does in std::multiset::insert.
inline void insert_all(RB& tree, const std::vector<int>& keys) { insert_keys(tree, keys); }

inline void insert_all(Textbook& tree, const std::vector<int>& keys) { insert_keys(tree, keys); }

inline void insert_all(std::multiset<int>& set, const std::vector<int>& keys)
{
    for (const int key : keys) {
        set.insert(key);
    }
}

inline void remove_all(RB& tree, const std::vector<int>& keys)
{
    for (const int key : keys) {
        remove_key(tree, key);
    }
}

inline void remove_all(Textbook& tree, const std::vector<int>& keys)
{
    for (const int key : keys) {
        remove_key(tree, key);
    }
}

inline void remove_all(std::multiset<int>& set, const std::vector<int>& keys)
{
    for (const int key : keys) {
        set.erase(set.find(key));
    }
}

// Steady-size windows. The container is first filled to `n` keys, then
// every round adds keys and evicts as many, so that its size stays n. These
// are the workloads that tell how removal wears the tree down.
enum class Window {
    random_eviction, // add the next ascending key, evict a random live one
    oldest_first,    // add the next ascending key, evict the oldest (smallest)
    path_building,   // insert x, insert x + 1, remove x; evict the oldest survivor
};

// One change to the container: a key to insert, or one to remove.
struct Step {
    bool insert;
    int key;
};

struct WindowSteps {
    std::vector<Step> fill;   // brings the container to n keys
    std::vector<Step> steady; // n rounds at size n, so the window turns over once
};

// The path-building pattern: each round leaves x + 1 behind, so the
// survivors 2, 4, 6, ... hang down the left as a path, the oldest deepest.
inline void path_round(std::vector<Step>& steps, int x)
{
    steps.push_back({true, x});
    steps.push_back({true, x + 1});
    steps.push_back({false, x});
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): how many, then the seed.
inline WindowSteps window_steps(Window window, std::size_t n, unsigned seed)
{
    WindowSteps steps;
    const int size = static_cast<int>(n);
    if (window == Window::path_building) {
        for (int round = 0; round < size; ++round) {
            path_round(steps.fill, 2 * round + 1);
        }
        for (int round = 0; round < size; ++round) {
            path_round(steps.steady, 2 * (size + round) + 1);
            steps.steady.push_back({false, 2 * (round + 1)});
        }
        return steps;
    }
    std::vector<int> live(n);
    std::iota(live.begin(), live.end(), 0);
    for (const int key : live) {
        steps.fill.push_back({true, key});
    }
    std::mt19937 rng(seed);
    for (int round = 0; round < size; ++round) {
        const int added = size + round;
        steps.steady.push_back({true, added});
        if (window == Window::oldest_first) {
            steps.steady.push_back({false, round});
        } else {
            int& evicted = live[rng() % n];
            steps.steady.push_back({false, evicted});
            evicted = added;
        }
    }
    return steps;
}

inline void apply(RB& tree, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        if (step.insert) {
            insert_key(tree, step.key);
        } else {
            remove_key(tree, step.key);
        }
    }
}

inline void apply(std::multiset<int>& set, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        if (step.insert) {
            set.insert(step.key);
        } else {
            set.erase(set.find(step.key));
        }
    }
}

// A stream buffer that accepts everything and keeps nothing.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// A stream that accepts everything and keeps nothing, for the printer's
// output while it is measured: every write still goes through the stream.
class DiscardStream : public std::ostream {
public:
    DiscardStream() : std::ostream(&sink) {}

private:
    Discard sink;
};

// The tree the printer is measured on: n random keys.
inline void fill_printed_tree(RB& tree, std::size_t n) { insert_all(tree, random_keys(n, 3)); }

// The picture of `tree`, one line per element, without the newlines.
inline std::vector<std::string> picture_lines(RB& tree)
{
    std::vector<std::string> lines;
    std::istringstream in(picture(tree));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The printer's yardstick: the same lines, rendered beforehand, written one
// at a time, each followed by std::endl as the printer ends its lines.
inline void write_lines(std::ostream& out, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        out << line << std::endl;
    }
}

inline void print(std::ostream& out, const RB& tree)
{
    tree.display(out, tree.get_root(), nullptr, false);
}

} // namespace bench

#endif
