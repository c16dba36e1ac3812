// The tree against std::multiset<int> on the same keys, and the printer
// against writing the same bytes from memory. Each benchmark times one part
// only: insertion into an empty container, removal of every key, or
// teardown of a full container; whatever a part needs set up beforehand or
// torn down afterwards runs outside the clock.
//
// Names read workload/side/n. The tree's insertion benchmarks also report
// the tree's height and mean node depth (root at depth 0).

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

// Where a run's nodes land in memory depends on the free lists that earlier
// runs left behind, and that moves the timings by tens of percent at 10^6
// nodes. Every benchmark starts from a consolidated heap instead, so that
// neither side inherits the other's leftovers.
void settle_heap() { malloc_trim(0); }

void report_shape(benchmark::State& state, const RB& tree)
{
    const Shape shape = shape_of(tree);
    state.counters["height"] = static_cast<double>(shape.height);
    state.counters["mean_depth"] =
        shape.nodes == 0 ? 0.0
                         : static_cast<double>(shape.depth_sum) / static_cast<double>(shape.nodes);
}

void report_shape(benchmark::State&, const std::multiset<int>&) {}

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
    for (auto _ : state) {
        Set set;
        time_part(state, [&] { bench::insert_all(set, keys); });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <typename Set> void remove(benchmark::State& state, std::size_t n)
{
    const std::vector<int> keys = keys_for(n, false);
    const std::vector<int> order = bench::shuffled(keys, 2);
    settle_heap();
    for (auto _ : state) {
        Set set;
        bench::insert_all(set, keys);
        time_part(state, [&] { bench::remove_all(set, order); });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <typename Set> void teardown(benchmark::State& state, std::size_t n)
{
    const std::vector<int> keys = keys_for(n, false);
    settle_heap();
    for (auto _ : state) {
        auto set = std::make_unique<Set>();
        bench::insert_all(*set, keys);
        time_part(state, [&] { set.reset(); });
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
    for (auto _ : state) {
        Set set;
        bench::apply(set, steps.fill);
        time_part(state, [&] { bench::apply(set, steps.steady); });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * steps.steady.size()));
}

void print_tree(benchmark::State& state, std::size_t n)
{
    RB tree;
    bench::fill_printed_tree(tree, n);
    report_shape(state, tree);
    const bench::DiscardOutput discard;
    for (auto _ : state) {
        time_part(state, [&] { bench::print(tree); });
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
    const bench::DiscardOutput discard;
    for (auto _ : state) {
        time_part(state, [&] { bench::write_lines(lines); });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <typename Function, typename... Args>
void add(const std::string& name, std::size_t n, Function function, Args... args)
{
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
        add("teardown/tree", n, teardown<RB>);
        add("teardown/multiset", n, teardown<std::multiset<int>>);
    }
    for (const std::size_t n : {std::size_t{10000}, std::size_t{100000}}) {
        add("print/tree", n, print_tree);
        add("print/lines", n, print_lines);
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
