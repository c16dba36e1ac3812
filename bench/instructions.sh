#!/usr/bin/env bash
# Instructions each workload executes, tree against std::multiset<int> (and
# the printer against writing the same lines from memory), counted by
# callgrind over the operation alone. Counts repeat exactly from run to run,
# so the ratios hold on a busy machine where timings do not.
#
#   bench/instructions.sh [N ...]     (default: 10000)
#
# Builds a release build in build-release/ first. Needs valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v valgrind >/dev/null || { echo "instructions.sh: needs valgrind (Debian: valgrind)" >&2; exit 1; }
sizes=("$@")
[ "${#sizes[@]}" -gt 0 ] || sizes=(10000)

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DRB_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --parallel --target count_instructions >/dev/null
counter=build-release/bench/count_instructions

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Instructions collected while the workload's operation ran.
count() {
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$scratch/out" \
    "$counter" "$@" >/dev/null 2>"$scratch/log" || { cat "$scratch/log" >&2; exit 1; }
  awk '/^summary:/ { print $2 }' "$scratch/out"
}

printf '%-18s %9s %14s %14s %-9s %6s\n' workload n tree other '' ratio
for n in "${sizes[@]}"; do
  for workload in insert_random insert_ascending remove_all insert_remove teardown print; do
    other=multiset
    [ "$workload" = print ] && other=lines
    tree=$(count "$workload" tree "$n")
    base=$(count "$workload" "$other" "$n")
    awk -v w="$workload" -v n="$n" -v t="$tree" -v b="$base" -v o="$other" \
      'BEGIN { printf "%-18s %9s %14s %14s %-9s %6.2f\n", w, n, t, b, o, t / b }'
  done
done

# The textbook tree's insertion and removal against the multiset's, which
# run the same algorithm.
printf '\n%-18s %9s %14s %14s %-9s %6s\n' workload n textbook other '' ratio
for n in "${sizes[@]}"; do
  for workload in insert_random insert_ascending remove_all insert_remove; do
    tree=$(count "$workload" textbook "$n")
    base=$(count "$workload" multiset "$n")
    awk -v w="$workload" -v n="$n" -v t="$tree" -v b="$base" \
      'BEGIN { printf "%-18s %9s %14s %14s %-9s %6.2f\n", w, n, t, b, "multiset", t / b }'
  done
done
