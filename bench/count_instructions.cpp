// Runs one workload on one side, with callgrind collecting only while the
// operation itself runs; setting up and tearing down are left out. Meant to
// run under valgrind --tool=callgrind --collect-atstart=no (see
// instructions.sh); on its own it just runs the workload.
//
//   count_instructions WORKLOAD SIDE N
//
// WORKLOAD: insert_random, insert_ascending, remove_all (removal of every
// key in another order than the random insertion before it), insert_remove
// (both), teardown, print.
// SIDE: tree, textbook (the textbook tree, for all but print) or multiset;
// for print, tree or lines (the same bytes written from memory); for
// insert_random, insert_ascending, remove_all and insert_remove also
// tree+log and textbook+log: the tree with a write log set for the
// operation, after which the entries it kept and their bytes are printed.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <valgrind/callgrind.h>

#include "WriteLog.h"
#include "tree_check.h"
#include "workloads.h"

namespace {

template <typename Part> void collect(Part part)
{
    CALLGRIND_TOGGLE_COLLECT;
    part();
    CALLGRIND_TOGGLE_COLLECT;
}

template <typename Set> bool run(const std::string& workload, std::size_t n)
{
    auto set = std::make_unique<Set>();
    if (workload == "insert_random" || workload == "insert_ascending") {
        const std::vector<int> keys =
            workload == "insert_random" ? bench::random_keys(n, 1) : bench::ascending_keys(n);
        collect([&] { bench::insert_all(*set, keys); });
    } else if (workload == "remove_all") {
        const std::vector<int> keys = bench::random_keys(n, 1);
        bench::insert_all(*set, keys);
        const std::vector<int> order = bench::shuffled(keys, 2);
        collect([&] { bench::remove_all(*set, order); });
    } else if (workload == "insert_remove") {
        const std::vector<int> keys = bench::random_keys(n, 1);
        const std::vector<int> order = bench::shuffled(keys, 2);
        collect([&] {
            bench::insert_all(*set, keys);
            bench::remove_all(*set, order);
        });
    } else if (workload == "teardown") {
        bench::insert_all(*set, bench::random_keys(n, 1));
        collect([&] { set.reset(); });
    } else {
        return false;
    }
    return true;
}

// The same workloads on a tree that writes through a log set for the
// operation alone; the removals fill the tree before it is set.
template <typename Tree> bool run_logged(const std::string& workload, std::size_t n)
{
    WriteLog log;
    Tree tree;
    const std::vector<int> keys =
        workload == "insert_ascending" ? bench::ascending_keys(n) : bench::random_keys(n, 1);
    const std::vector<int> order = bench::shuffled(keys, 2);
    if (workload == "insert_random" || workload == "insert_ascending") {
        tree.set_write_log(&log);
        collect([&] { bench::insert_all(tree, keys); });
    } else if (workload == "remove_all") {
        bench::insert_all(tree, keys);
        tree.set_write_log(&log);
        collect([&] { bench::remove_all(tree, order); });
    } else if (workload == "insert_remove") {
        tree.set_write_log(&log);
        collect([&] {
            bench::insert_all(tree, keys);
            bench::remove_all(tree, order);
        });
    } else {
        return false;
    }
    std::cout << "entries " << log.size() << " bytes " << log.bytes() << '\n';
    return true;
}

bool print(const std::string& side, std::size_t n)
{
    RB tree;
    bench::fill_printed_tree(tree, n);
    const std::vector<std::string> lines = bench::picture_lines(tree);
    bench::DiscardStream discard;
    if (side == "tree") {
        collect([&] { bench::print(discard, tree); });
    } else if (side == "lines") {
        collect([&] { bench::write_lines(discard, lines); });
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: count_instructions WORKLOAD SIDE N\n";
        return 2;
    }
    const std::string workload = argv[1];
    const std::string side = argv[2];
    const auto n = static_cast<std::size_t>(std::strtoul(argv[3], nullptr, 10));
    bool known = false;
    if (workload == "print") {
        known = print(side, n);
    } else if (side == "tree") {
        known = run<RB>(workload, n);
    } else if (side == "textbook") {
        known = run<Textbook>(workload, n);
    } else if (side == "tree+log") {
        known = run_logged<RB>(workload, n);
    } else if (side == "textbook+log") {
        known = run_logged<Textbook>(workload, n);
    } else if (side == "multiset") {
        known = run<std::multiset<int>>(workload, n);
    }
    if (!known) {
        std::cerr << "count_instructions: unknown workload or side\n";
        return 2;
    }
    return 0;
}
