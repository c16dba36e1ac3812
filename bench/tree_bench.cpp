// The tree against std::multiset<int> on the same keys, and the printer
// against writing the same bytes from memory.
//
// Each tree workload also reports the tree's height and mean node depth
// (root at depth 0), to show how the fix-up passes shape it as it grows.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "tree_check.h"

namespace {

std::vector<int> random_keys(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<int> keys(n);
    for (int& key : keys) {
        key = static_cast<int>(static_cast<std::int32_t>(rng()));
    }
    return keys;
}

std::vector<int> ascending_keys(std::size_t n)
{
    std::vector<int> keys(n);
    std::iota(keys.begin(), keys.end(), 0);
    return keys;
}

std::vector<int> shuffled(std::vector<int> keys, unsigned seed)
{
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    return keys;
}

void insert_all(RB& tree, const std::vector<int>& keys)
{
    for (const int key : keys) {
        tree.ins(tree.get_root(), new Node(key));
    }
}

// Height (edges on the longest root-to-leaf path) and mean depth of a tree.
void report_shape(benchmark::State& state, const RB& tree)
{
    std::size_t nodes = 0;
    std::size_t depth_sum = 0;
    std::size_t height = 0;
    std::vector<std::pair<const Node*, std::size_t>> pending;
    if (tree.get_root() != nullptr) {
        pending.emplace_back(tree.get_root(), 0);
    }
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        ++nodes;
        depth_sum += depth;
        height = std::max(height, depth);
        for (const Node* child : {node->get_lchild(), node->get_rchild()}) {
            if (child != nullptr) {
                pending.emplace_back(child, depth + 1);
            }
        }
    }
    state.counters["height"] = static_cast<double>(height);
    state.counters["mean_depth"] =
        nodes == 0 ? 0.0 : static_cast<double>(depth_sum) / static_cast<double>(nodes);
}

std::vector<int> keys_for(const benchmark::State& state, bool ascending)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    return ascending ? ascending_keys(n) : random_keys(n, 1);
}

// Where a run's nodes land in memory depends on the free lists that earlier
// runs left behind, and that moves the timings by tens of percent at 10^6
// nodes. Every run starts from a consolidated heap instead, so that neither
// side inherits the other's leftovers.
void settle_heap() { malloc_trim(0); }

// The shape is the same on every run over the same keys, so it is read off
// one tree built before the timed runs.
void report_shape(benchmark::State& state, const std::vector<int>& keys)
{
    RB tree;
    insert_all(tree, keys);
    report_shape(state, tree);
}

void BM_TreeInsert(benchmark::State& state, bool ascending)
{
    const std::vector<int> keys = keys_for(state, ascending);
    report_shape(state, keys);
    settle_heap();
    for (auto _ : state) {
        RB tree;
        insert_all(tree, keys);
        benchmark::DoNotOptimize(tree.get_root());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MultisetInsert(benchmark::State& state, bool ascending)
{
    const std::vector<int> keys = keys_for(state, ascending);
    settle_heap();
    for (auto _ : state) {
        std::multiset<int> set;
        for (const int key : keys) {
            set.insert(key);
        }
        benchmark::DoNotOptimize(set.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Shape counters here describe the full tree, before the removals.
void BM_TreeInsertRemove(benchmark::State& state)
{
    const std::vector<int> keys = keys_for(state, false);
    const std::vector<int> order = shuffled(keys, 2);
    report_shape(state, keys);
    settle_heap();
    for (auto _ : state) {
        RB tree;
        insert_all(tree, keys);
        for (const int key : order) {
            tree.del(tree.get_root(), key);
        }
        benchmark::DoNotOptimize(tree.get_root());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MultisetInsertRemove(benchmark::State& state)
{
    const std::vector<int> keys = keys_for(state, false);
    const std::vector<int> order = shuffled(keys, 2);
    settle_heap();
    for (auto _ : state) {
        std::multiset<int> set;
        for (const int key : keys) {
            set.insert(key);
        }
        for (const int key : order) {
            set.erase(set.find(key));
        }
        benchmark::DoNotOptimize(set.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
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

constexpr int DISPLAY_NODES = 100000;

void BM_TreeDisplay(benchmark::State& state)
{
    RB tree;
    insert_all(tree, random_keys(DISPLAY_NODES, 3));
    report_shape(state, tree);
    const DiscardOutput discard;
    for (auto _ : state) {
        tree.display(tree.get_root(), nullptr, false);
    }
    state.SetItemsProcessed(state.iterations() * DISPLAY_NODES);
}

// The same picture, rendered once beforehand, written line by line with the
// same flush per line.
void BM_WritePicture(benchmark::State& state)
{
    RB tree;
    insert_all(tree, random_keys(DISPLAY_NODES, 3));
    std::vector<std::string> lines;
    std::istringstream in(picture(tree));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    const DiscardOutput discard;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            std::cout << line << std::endl;
        }
    }
    state.SetItemsProcessed(state.iterations() * DISPLAY_NODES);
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK_CAPTURE(BM_TreeInsert, random, false)->Apply(sizes);
BENCHMARK_CAPTURE(BM_MultisetInsert, random, false)->Apply(sizes);
BENCHMARK_CAPTURE(BM_TreeInsert, ascending, true)->Apply(sizes);
BENCHMARK_CAPTURE(BM_MultisetInsert, ascending, true)->Apply(sizes);
BENCHMARK(BM_TreeInsertRemove)->Apply(sizes);
BENCHMARK(BM_MultisetInsertRemove)->Apply(sizes);
BENCHMARK(BM_TreeDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePicture)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
