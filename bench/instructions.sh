#!/usr/bin/env bash
# Instructions each workload executes, tree against std::multiset<int> (and
# the printer against writing the same lines from memory), counted by
# callgrind over the operation alone, with the conditional and indirect
# branches its branch simulator counts as mispredicted. Counts repeat exactly
# from run to run, so the ratios hold on a busy machine where timings do not.
#
#   bench/instructions.sh [N ...]     (default: 10000)
#   bench/instructions.sh --check
#
# --check counts at n = 10000 and exits with status 1, naming the workload,
# if a ratio passes its bound: insertion of random or of ascending keys at
# most 1.00 times the multiset's instructions, insertion and then removal of
# every key at most 1.25, the printer at most 2.0 times writing its lines;
# the textbook tree's random insertion and removal at most 1.00.
#
# Counts the build the README's commands make: the project's default build
# type, configured in build-bench/. Needs valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: bench/instructions.sh [N ...] | --check"
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
  [ "$#" -eq 0 ] || { echo "$usage" >&2; exit 2; }
fi
sizes=("$@")
[ "${#sizes[@]}" -gt 0 ] || sizes=(10000)
for n in "${sizes[@]}"; do
  [[ $n =~ ^[1-9][0-9]{0,8}$ ]] || { echo "instructions.sh: N must be a positive number below 10^9" >&2; exit 2; }
done
command -v valgrind >/dev/null || { echo "instructions.sh: needs valgrind (Debian: valgrind)" >&2; exit 1; }

# The highest ratio each bounded workload may reach, at n = 10000.
declare -A bound=([insert_random]=1.00 [insert_ascending]=1.00 [insert_remove]=1.25 [print]=2.0)
# The textbook tree runs the multiset's own algorithm: at most as many.
declare -A textbook_bound=([insert_random]=1.00 [remove_all]=1.00)
checked_n=10000

# An empty build type on the command line leaves the choice to the project's
# default, so this directory is configured as the README's build is, even if
# it was once configured otherwise.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE= -DRB_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --parallel --target count_instructions >/dev/null
counter=build-bench/bench/count_instructions
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' build-bench/CMakeCache.txt)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Prints the instructions collected while the workload's operation ran, and
# the branches mispredicted among them.
count() {
  valgrind --tool=callgrind --collect-atstart=no --branch-sim=yes \
    --callgrind-out-file="$scratch/out" "$counter" "$@" >/dev/null 2>"$scratch/log" ||
    { cat "$scratch/log" >&2; exit 1; }
  # The summary lists the events in the order the events line names them,
  # leaving out trailing zeros.
  awk '/^events:/ { for (i = 2; i <= NF; i++) name[i] = $i }
    /^summary:/ { for (i = 2; i <= NF; i++) total[name[i]] = $i
      print total["Ir"], total["Bcm"] + total["Bim"] }' "$scratch/out"
}

# One line of the table: workload, n, the two sides' instructions, the other
# side's name, the ratio, and each side's mispredicted branches.
row() {
  awk -v w="$1" -v n="$2" -v t="$3" -v tm="$4" -v b="$5" -v bm="$6" -v o="$7" \
    'BEGIN { printf "%-18s %9s %12s %12s %-9s %6.2f %10s %10s\n", w, n, t, b, o, t / b, tm, bm }'
}

# Prints whether the ratio stays within its bound, and succeeds if it does.
within_bound() {
  awk -v w="$1" -v t="$2" -v b="$3" -v limit="$4" 'BEGIN {
    ratio = t / b
    within = ratio <= limit + 0
    printf "%-18s %.3f, at most %s: %s\n", w, ratio, limit, within ? "ok" : "past its bound"
    exit within ? 0 : 1 }'
}

echo "build type: $build_type; branch misses: mispredicted conditional and indirect branches"
printf '%-18s %9s %12s %12s %-9s %6s %10s %10s\n' workload n tree other '' ratio 'tree miss' 'other miss'
over=()
verdicts=()
for n in "${sizes[@]}"; do
  for workload in insert_random insert_ascending remove_all insert_remove teardown print; do
    other=multiset
    [ "$workload" = print ] && other=lines
    counts=$(count "$workload" tree "$n")
    read -r tree tree_misses <<<"$counts"
    counts=$(count "$workload" "$other" "$n")
    read -r base base_misses <<<"$counts"
    row "$workload" "$n" "$tree" "$tree_misses" "$base" "$base_misses" "$other"
    if [ "$n" = "$checked_n" ] && [ -n "${bound[$workload]:-}" ]; then
      if ! verdict=$(within_bound "$workload" "$tree" "$base" "${bound[$workload]}"); then
        over+=("$workload")
      fi
      verdicts+=("$verdict")
    fi
  done
done

# The textbook tree's insertion and removal against the multiset's, which
# run the same algorithm.
echo
printf '%-18s %9s %12s %12s %-9s %6s %10s %10s\n' workload n textbook other '' ratio 'tree miss' 'other miss'
for n in "${sizes[@]}"; do
  for workload in insert_random insert_ascending remove_all insert_remove; do
    counts=$(count "$workload" textbook "$n")
    read -r tree tree_misses <<<"$counts"
    counts=$(count "$workload" multiset "$n")
    read -r base base_misses <<<"$counts"
    row "$workload" "$n" "$tree" "$tree_misses" "$base" "$base_misses" multiset
    if [ "$n" = "$checked_n" ] && [ -n "${textbook_bound[$workload]:-}" ]; then
      if ! verdict=$(within_bound "textbook $workload" "$tree" "$base" "${textbook_bound[$workload]}"); then
        over+=("textbook $workload")
      fi
      verdicts+=("$verdict")
    fi
  done
done

if $check; then
  echo
  printf '%s\n' "${verdicts[@]}"
  if [ "${#over[@]}" -gt 0 ]; then
    echo "instructions.sh: past its bound at n = $checked_n: ${over[*]}" >&2
    exit 1
  fi
fi
