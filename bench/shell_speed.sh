#!/usr/bin/env bash
# The shell against the tree's API on the same work: N random insertions,
# then every key removed in another order (default N = 500000, so a script
# of 10^6 lines). Each side runs in a fresh process, alternately, ROUNDS
# times (default 5); the medians and their ratio are printed. The shell's
# time is its whole run, from start to exit, reading and parsing included;
# the API's is the calls alone.
#
#   bench/shell_speed.sh [N [ROUNDS]]
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-500000}
rounds=${2:-5}

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DRB_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --parallel --target red-black-shell shell_bench >/dev/null
shell=build-release/shell/red-black-shell
bench=build-release/shell/shell_bench

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$bench" script "$n" "$scratch/script"

seconds_now() { date +%s.%N; }
shell_times=()
api_times=()
for _ in $(seq "$rounds"); do
  start=$(seconds_now)
  "$shell" -q "$scratch/script" >"$scratch/out"
  stop=$(seconds_now)
  [ ! -s "$scratch/out" ] || { echo "shell_speed.sh: the quiet script printed something" >&2; exit 1; }
  shell_times+=("$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.6f", b - a }')")
  api_times+=("$("$bench" api "$n")")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
shell_median=$(median "${shell_times[@]}")
api_median=$(median "${api_times[@]}")
echo "lines: $((2 * n)), rounds: $rounds"
echo "shell, whole run (s): ${shell_times[*]}"
echo "API, calls alone (s): ${api_times[*]}"
awk -v s="$shell_median" -v a="$api_median" \
  'BEGIN { printf "median shell %.3f s, API %.3f s, ratio %.3f\n", s, a, s / a }'
