#!/usr/bin/env bash
# Times the tree against std::multiset<int> (and the printer against writing
# the same lines from memory) with every benchmark in a process of its own,
# so that neither side runs on a heap the other laid out. Each round runs
# every benchmark once, the two sides of a workload one after the other,
# in turns: the tree first in one round, the multiset in the next.
# Prints, per workload and n, each side's median time per operation over
# the rounds, the ratio of the medians, and the lowest and highest ratio
# of a single round.
#
#   bench/compare.sh [-r ROUNDS] [-o RUNS.tsv] [FILTER]
#
# FILTER: a regular expression over benchmark names (workload/side/n); by
# default the workloads of the README's table. ROUNDS: 5 by default.
# RUNS.tsv keeps every run: round, name, nanoseconds per operation and,
# for the tree, its mean node depth.
#
# Times the build the README's commands make: the project's default build
# type, configured in build-bench/. Needs Google Benchmark (Debian:
# libbenchmark-dev) and jq.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=5
runs_file=
while getopts 'r:o:' option; do
  case $option in
  r) rounds=$OPTARG ;;
  o) runs_file=$OPTARG ;;
  *) echo "usage: bench/compare.sh [-r ROUNDS] [-o RUNS.tsv] [FILTER]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
filter=${1:-'^(insert_random|insert_ascending|remove_all|insert_remove|teardown|print)/'}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "compare.sh: ROUNDS must be a positive number" >&2; exit 2; }
command -v jq >/dev/null || { echo "compare.sh: needs jq (Debian: jq)" >&2; exit 1; }

# An empty build type leaves the choice to the project's default (see
# instructions.sh).
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE= -DRB_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --parallel --target tree_bench >/dev/null
bench=build-bench/bench/tree_bench
[ -x "$bench" ] ||
  { echo "compare.sh: tree_bench was not built; is Google Benchmark installed (libbenchmark-dev)?" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
runs=${runs_file:-$scratch/runs.tsv}
: >"$runs"

mapfile -t names < <("$bench" --benchmark_list_tests | sed 's|/manual_time$||' | grep -E -- "$filter" || true)
[ "${#names[@]}" -gt 0 ] || { echo "compare.sh: no benchmark matches $filter" >&2; exit 1; }
# Odd rounds run the list forwards and even rounds backwards, so that
# neither side of a workload always runs first.
reversed=()
for ((i = ${#names[@]} - 1; i >= 0; i--)); do reversed+=("${names[i]}"); done
for round in $(seq "$rounds"); do
  order=("${names[@]}")
  [ $((round % 2)) -eq 1 ] || order=("${reversed[@]}")
  for name in "${order[@]}"; do
    "$bench" --benchmark_filter="^${name}/manual_time\$" --benchmark_min_time=0.2 \
      --benchmark_format=json 2>/dev/null |
      jq -r --arg round "$round" '.benchmarks[] | (.name | split("/")) as $part
        | [$round, $part[0] + "/" + $part[1] + "/" + $part[2], 1e9 / .items_per_second,
           (.mean_depth // 0)] | @tsv' >>"$runs"
  done
  echo "round $round of $rounds done" >&2
done

# Lines of: workload n side round nanoseconds, sorted so that each side's
# rounds come together.
awk -F'\t' '{ split($2, part, "/"); print part[1], part[3], part[2], $1, $3 }' "$runs" |
  sort -k1,1 -k2,2n -k3,3 -k4,4n >"$scratch/sorted"

awk '
function median(values, count,    i, j, swap) {
  for (i = 2; i <= count; i++)
    for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
      swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap
    }
  return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
}
function flush(    count, i, r, lo, hi, ratio, tree_times, other_times, t) {
  if (workload == "") return
  count = 0
  for (r in by_round) if ((r, "tree") in time && (r, other) in time) {
    ratio = time[r, "tree"] / time[r, other]
    if (count == 0 || ratio < lo) lo = ratio
    if (count == 0 || ratio > hi) hi = ratio
    count++
    tree_times[count] = time[r, "tree"]
    other_times[count] = time[r, other]
  }
  if (count > 0) {
    t = median(tree_times, count)
    printf "%-22s %8s %12.1f %12.1f %-9s %6.2f  %.2f-%.2f\n", workload, n, t,
      median(other_times, count), other, t / median(other_times, count), lo, hi
  }
  delete time
  delete by_round
}
BEGIN { printf "%-22s %8s %12s %12s %-9s %6s  %s\n", "workload", "n", "tree ns/op", "other ns/op", "other", "ratio", "rounds" }
$1 != workload || $2 != n { flush(); workload = $1; n = $2; other = "multiset" }
{ if ($3 == "lines") other = "lines"; time[$4, $3] = $5; by_round[$4] = 1 }
END { flush() }
' "$scratch/sorted"
