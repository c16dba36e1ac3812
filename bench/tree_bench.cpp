// The tree against std::multiset<int> on the same keys, and the printer
// against writing the same bytes from memory. Each benchmark times one part
// only: insertion into an empty container, removal of every key, both in
// turn, or teardown of a full container; whatever a part needs set up
// beforehand or torn down afterwards runs outside the clock.
//
// Names read workload/side/n. The insertion and window benchmarks also
// report the container's height and mean node depth (root at depth 0).
//
// Where nodes land in memory moves the times by tens of percent, and it
// depends on what the heap went through before. So every iteration starts
// from the heap as the program found it, and bench/compare.sh runs each
// benchmark in a process of its own: neither side runs on memory the other
// laid out.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "tree_check.h"
#include "workloads.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times `part` alone as this iteration's time.
template <typename Part> void time_part(benchmark::State& state, Part part)
{
    const auto start = Clock::now();
    part();
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
}

// Hands the nodes an iteration released back to the system. Without this,
// the next iteration would take its nodes from the free lists the last
// teardown left, in an order that each side's teardown sets differently
// (at 10^6 ascending keys, the tree then took about half the time it took
// on fresh memory, the multiset about 85 %). With it, every iteration
// allocates as the first did, in order from fresh memory.
void settle_heap() { malloc_trim(0); }

void report_shape(benchmark::State& state, const RB& tree)
{
    const Shape shape = shape_of(tree);
    state.counters["height"] = static_cast<double>(shape.height);
    state.counters["mean_depth"] =
        shape.nodes == 0 ? 0.0
                         : static_cast<double>(shape.depth_sum) / static_cast<double>(shape.nodes);
}

// The multiset's depths, for comparison, read through libstdc++'s own node
// links (the root's parent is the header, whose parent is the root).
void report_shape(benchmark::State& state, const std::multiset<int>& set)
{
#ifdef __GLIBCXX__
    std::size_t height = 0;
    std::size_t depth_sum = 0;
    for (auto it = set.begin(); it != set.end(); ++it) {
        std::size_t depth = 0;
        for (auto node = it._M_node; node->_M_parent->_M_parent != node; node = node->_M_parent) {
            ++depth;
        }
        height = std::max(height, depth);
        depth_sum += depth;
    }
    state.counters["height"] = static_cast<double>(height);
    state.counters["mean_depth"] =
        set.empty() ? 0.0 : static_cast<double>(depth_sum) / static_cast<double>(set.size());
#else
    (void)state;
    (void)set;
#endif
}

std::vector<int> keys_for(std::size_t n, bool ascending)
{
    return ascending ? bench::ascending_keys(n) : bench::random_keys(n, 1);
}

template <typename Set> void insert(benchmark::State& state, std::size_t n, bool ascending)
{
    const std::vector<int> keys = keys_for(n, ascending);
    {
        // The shape is the same on every run over the same keys.
        Set set;
        bench::insert_all(set, keys);
        report_shape(state, set);
    }
    settle_heap();
    for ([[maybe_unused]] auto _ : state) {
        {
            Set set;
            time_part(state, [&] { bench::insert_all(set, keys); });
        }
        settle_heap();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <typename Set> void remove(benchmark::State& state, std::size_t n)
{
    const std::vector<int> keys = keys_for(n, false);
    const std::vector<int> order = bench::shuffled(keys, 2);
    settle_heap();
    for ([[maybe_unused]] auto _ : state) {
        {
            Set set;
            bench::insert_all(set, keys);
            time_part(state, [&] { bench::remove_all(set, order); });
        }
        settle_heap();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// Insertion of n keys and then their removal in another order, timed
// together; the items are the 2n operations.
template <typename Set> void insert_remove(benchmark::State& state, std::size_t n)
{
    const std::vector<int> keys = keys_for(n, false);
    const std::vector<int> order = bench::shuffled(keys, 2);
    settle_heap();
    for ([[maybe_unused]] auto _ : state) {
        {
            Set set;
            time_part(state, [&] {
                bench::insert_all(set, keys);
                bench::remove_all(set, order);
            });
        }
        settle_heap();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * n));
}

template <typename Set> void teardown(benchmark::State& state, std::size_t n)
{
    const std::vector<int> keys = keys_for(n, false);
    settle_heap();
    for ([[maybe_unused]] auto _ : state) {
        auto set = std::make_unique<Set>();
        bench::insert_all(*set, keys);
        time_part(state, [&] { set.reset(); });
        settle_heap();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// Fills the container to n keys outside the clock, then times n rounds at
// that size. The shape counters describe the tree after those rounds.
template <typename Set> void window(benchmark::State& state, std::size_t n, bench::Window kind)
{
    const bench::WindowSteps steps = bench::window_steps(kind, n, 4);
    {
        Set set;
        bench::apply(set, steps.fill);
        bench::apply(set, steps.steady);
        report_shape(state, set);
    }
    settle_heap();
    for ([[maybe_unused]] auto _ : state) {
        {
            Set set;
            bench::apply(set, steps.fill);
            time_part(state, [&] { bench::apply(set, steps.steady); });
        }
        settle_heap();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * steps.steady.size()));
}

// On a path of n keys (the path-building window's fill: 2, 4, ..., 2n with
// 2 deepest), one new smallest key inserted, or removed again. Either part
// leaves the container as it was before the other.
template <typename Set> void path_bottom(benchmark::State& state, std::size_t n, bool removing)
{
    Set set;
    bench::apply(set, bench::window_steps(bench::Window::path_building, n, 4).fill);
    report_shape(state, set);
    const std::vector<int> bottom{1};
    for ([[maybe_unused]] auto _ : state) {
        if (removing) {
            bench::insert_all(set, bottom);
            time_part(state, [&] { bench::remove_all(set, bottom); });
        } else {
            time_part(state, [&] { bench::insert_all(set, bottom); });
            bench::remove_all(set, bottom);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void print_tree(benchmark::State& state, std::size_t n)
{
    RB tree;
    bench::fill_printed_tree(tree, n);
    report_shape(state, tree);
    bench::DiscardStream discard;
    for ([[maybe_unused]] auto _ : state) {
        time_part(state, [&] { bench::print(discard, tree); });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void print_lines(benchmark::State& state, std::size_t n)
{
    std::vector<std::string> lines;
    {
        RB tree;
        bench::fill_printed_tree(tree, n);
        lines = bench::picture_lines(tree);
    }
    bench::DiscardStream discard;
    for ([[maybe_unused]] auto _ : state) {
        time_part(state, [&] { bench::write_lines(discard, lines); });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <typename Function, typename... Args>
void add(const std::string& name, std::size_t n, Function function, Args... args)
{
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the library keeps what it registers.
    benchmark::RegisterBenchmark((name + "/" + std::to_string(n)).c_str(),
                                 [=](benchmark::State& state) { function(state, n, args...); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void register_all()
{
    const std::size_t sizes[] = {1000, 10000, 100000, 1000000};
    for (const std::size_t n : sizes) {
        add("insert_random/tree", n, insert<RB>, false);
        add("insert_random/multiset", n, insert<std::multiset<int>>, false);
    }
    for (const std::size_t n : sizes) {
        add("insert_ascending/tree", n, insert<RB>, true);
        add("insert_ascending/multiset", n, insert<std::multiset<int>>, true);
    }
    for (const std::size_t n : sizes) {
        add("remove_all/tree", n, remove<RB>);
        add("remove_all/multiset", n, remove<std::multiset<int>>);
    }
    for (const std::size_t n : sizes) {
        add("insert_remove/tree", n, insert_remove<RB>);
        add("insert_remove/multiset", n, insert_remove<std::multiset<int>>);
    }
    for (const std::size_t n : sizes) {
        add("teardown/tree", n, teardown<RB>);
        add("teardown/multiset", n, teardown<std::multiset<int>>);
    }
    for (const std::size_t n : {std::size_t{10000}, std::size_t{100000}}) {
        add("print/tree", n, print_tree);
        add("print/lines", n, print_lines);
    }
    for (const std::size_t n : {std::size_t{100000}, std::size_t{1000000}}) {
        add("path_insert_bottom/tree", n, path_bottom<RB>, false);
        add("path_insert_bottom/multiset", n, path_bottom<std::multiset<int>>, false);
        add("path_remove_bottom/tree", n, path_bottom<RB>, true);
        add("path_remove_bottom/multiset", n, path_bottom<std::multiset<int>>, true);
    }
    // Each family up to the largest size whose n rounds take a few seconds:
    // the path-building window costs the tree time in proportion to n per
    // round, the random-eviction window somewhat less.
    const std::size_t window_sizes[] = {1000, 3000, 10000, 30000, 100000, 300000, 1000000};
    const struct {
        const char* name;
        bench::Window kind;
        std::size_t largest;
    } windows[] = {
        {"window_oldest_first", bench::Window::oldest_first, 1000000},
        {"window_random", bench::Window::random_eviction, 100000},
        {"window_path", bench::Window::path_building, 10000},
    };
    for (const auto& family : windows) {
        for (const std::size_t n : window_sizes) {
            if (n <= family.largest) {
                add(std::string(family.name) + "/tree", n, window<RB>, family.kind);
                add(std::string(family.name) + "/multiset", n, window<std::multiset<int>>,
                    family.kind);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
