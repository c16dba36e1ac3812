// The measured workloads, shared by the benchmarks and the instruction
// counter so that both measure the same code. Each workload comes in two
// forms, one for the tree and one for std::multiset<int>, on the same keys;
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
#include <streambuf>
#include <string>
#include <vector>

#include "Red-Black.h"

namespace bench {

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
inline void insert_all(RB& tree, const std::vector<int>& keys)
{
    for (const int key : keys) {
        tree.ins(tree.get_root(), new Node(key));
    }
}

inline void insert_all(std::multiset<int>& set, const std::vector<int>& keys)
{
    for (const int key : keys) {
        set.insert(key);
    }
}

inline void remove_all(RB& tree, const std::vector<int>& keys)
{
    for (const int key : keys) {
        tree.del(tree.get_root(), key);
    }
}

inline void remove_all(std::multiset<int>& set, const std::vector<int>& keys)
{
    for (const int key : keys) {
        set.erase(set.find(key));
    }
}

// A stream buffer that accepts everything and keeps nothing.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// Points std::cout at a discarding buffer for as long as it lives.
class DiscardOutput {
public:
    DiscardOutput() : old(std::cout.rdbuf(&sink)) {}
    ~DiscardOutput() { std::cout.rdbuf(old); }
    DiscardOutput(const DiscardOutput&) = delete;
    DiscardOutput& operator=(const DiscardOutput&) = delete;

private:
    Discard sink;
    std::streambuf* old;
};

// The printer's yardstick: the same lines, rendered beforehand, written one
// at a time, each followed by std::endl as the printer ends its lines.
inline void write_lines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        std::cout << line << std::endl;
    }
}

inline void print(const RB& tree) { tree.display(tree.get_root(), nullptr, false); }

} // namespace bench

#endif
