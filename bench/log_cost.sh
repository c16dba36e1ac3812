#!/usr/bin/env bash
# What a write log costs: instructions per operation with a log set on the
# tree against without, counted by callgrind over the operation alone, and
# the entries the log keeps per operation and their bytes, for each tree.
# Counts repeat exactly from run to run.
#
#   bench/log_cost.sh [N ...]     (default: 10000)
#
# Counts the build the README's commands make, configured in build-bench/.
# Needs valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=("$@")
[ "${#sizes[@]}" -gt 0 ] || sizes=(10000)
for n in "${sizes[@]}"; do
  [[ $n =~ ^[1-9][0-9]{0,8}$ ]] || { echo "log_cost.sh: N must be a positive number below 10^9" >&2; exit 2; }
done
command -v valgrind >/dev/null || { echo "log_cost.sh: needs valgrind (Debian: valgrind)" >&2; exit 1; }

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE= -DRB_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --parallel --target count_instructions >/dev/null
counter=build-bench/bench/count_instructions

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Prints the instructions collected while the operation ran, then what the
# counter printed (for a logged side: "entries E bytes B").
count() {
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$scratch/out" \
    "$counter" "$@" >"$scratch/printed" 2>"$scratch/log" || { cat "$scratch/log" >&2; exit 1; }
  printf '%s %s\n' "$(awk '/^summary:/ { print $2 }' "$scratch/out")" "$(cat "$scratch/printed")"
}

printf '%-9s %-17s %9s %12s %12s %6s %8s %8s %8s\n' tree workload n 'no log' 'with log' ratio \
  'more/op' 'entr/op' 'bytes/op'
for n in "${sizes[@]}"; do
  for tree in tree textbook; do
    for workload in insert_random remove_all; do
      read -r plain _ <<<"$(count "$workload" "$tree" "$n")"
      read -r logged _ entries _ bytes <<<"$(count "$workload" "$tree+log" "$n")"
      awk -v t="$tree" -v w="$workload" -v n="$n" -v p="$plain" -v l="$logged" -v e="$entries" \
        -v b="$bytes" 'BEGIN { printf "%-9s %-17s %9s %12s %12s %6.2f %8.1f %8.2f %8.1f\n",
          t, w, n, p, l, l / p, (l - p) / n, e / n, b / n }'
    done
  done
done
