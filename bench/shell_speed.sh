#!/usr/bin/env bash
# The shell against the tree's API on the same work: N random insertions,
# then every key removed in another order (default N = 500000, so a script
# of 10^6 lines). Each side runs in a fresh process, the API before and
# after each of ROUNDS runs of the shell (default 9); each round's ratio and
# their median are printed. The shell's time is its whole run, from start
# to exit, reading and parsing included; the API's is the calls alone. The
# shell is set beside the API twice: plain, and with each tree keeping a
# write log of its last calls, as the shell keeps one for undo.
#
#   bench/shell_speed.sh [N [ROUNDS]]
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-500000}
rounds=${2:-9}

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DRB_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --parallel --target red-black-shell shell_bench >/dev/null
shell=build-release/shell/red-black-shell
bench=build-release/bench/shell_bench

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$bench" script "$n" "$scratch/script"

seconds_now() { date +%s.%N; }
# The API runs before and after each run of the shell, and the shell's time
# is set against the mean of the two: on a shared machine the speed drifts
# from second to second, and this cancels the drift that a pair would keep.
shell_times=()
api_times=("$("$bench" api "$n")")
log_times=("$("$bench" api+log "$n")")
for _ in $(seq "$rounds"); do
  start=$(seconds_now)
  "$shell" -q "$scratch/script" >"$scratch/out"
  stop=$(seconds_now)
  [ ! -s "$scratch/out" ] || { echo "shell_speed.sh: the quiet script printed something" >&2; exit 1; }
  shell_times+=("$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.6f", b - a }')")
  api_times+=("$("$bench" api "$n")")
  log_times+=("$("$bench" api+log "$n")")
done

sorted() { printf '%s\n' "$@" | sort -g; }
median() { sorted "$@" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
quartiles() {
  sorted "$@" | awk '{ v[NR] = $1 } END { printf "%s to %s", v[int((NR + 3) / 4)], v[NR + 1 - int((NR + 3) / 4)] }'
}
echo "lines: $((2 * n)), rounds: $rounds"
echo "shell, whole run (s): ${shell_times[*]}"
echo "API, calls alone (s): ${api_times[*]}"
echo "API with write logs (s): ${log_times[*]}"
# Each round's shell time over the mean of the times taken on either side.
ratios_to() {
  local -n base=$1
  local out=()
  for i in "${!shell_times[@]}"; do
    out+=("$(awk -v s="${shell_times[$i]}" -v a="${base[$i]}" -v b="${base[$((i + 1))]}" \
      'BEGIN { printf "%.3f", 2 * s / (a + b) }')")
  done
  echo "${out[@]}"
}
read -r -a ratios <<<"$(ratios_to api_times)"
read -r -a log_ratios <<<"$(ratios_to log_times)"
echo "ratio by round: ${ratios[*]}"
echo "median ratio $(median "${ratios[@]}"), middle half $(quartiles "${ratios[@]}")"
echo "ratio to the API with write logs, by round: ${log_ratios[*]}"
echo "median $(median "${log_ratios[@]}"), middle half $(quartiles "${log_ratios[@]}")"
