#!/usr/bin/env bash
# Runs the benchmarks that show how the cost grows with the tree's size and
# draws docs/cost.png: on the left, the time per operation against n for
# each workload, the tree beside std::multiset<int>; on the right, the
# tree's mean node depth against n, with the multiset's after random
# insertions and log2 n for comparison.
#
#   bench/plot.sh [-r ROUNDS] [OUTPUT.png]
#
# Needs gnuplot (Debian: gnuplot-nox) and jq, and Google Benchmark for the
# build (Debian: libbenchmark-dev). Each benchmark runs ROUNDS times (3 by
# default), each time in a process of its own (bench/compare.sh), and the
# picture shows the medians; about 45 seconds a round. The runs are kept in
# build-bench/cost.tsv.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=3
while getopts 'r:' option; do
  case $option in
  r) rounds=$OPTARG ;;
  *) echo "usage: bench/plot.sh [-r ROUNDS] [OUTPUT.png]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
output=${1:-docs/cost.png}

missing=()
command -v gnuplot >/dev/null || missing+=("gnuplot (Debian: gnuplot-nox)")
command -v jq >/dev/null || missing+=("jq (Debian: jq)")
if [ "${#missing[@]}" -gt 0 ]; then
  printf 'plot.sh: needs %s\n' "${missing[@]}" >&2
  exit 1
fi

families='^(insert_random|remove_all|window_random|window_oldest_first|window_path)/'
bench/compare.sh -r "$rounds" -o build-bench/cost.tsv "$families" >&2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One data file per workload and side: n, the median nanoseconds per
# operation over the rounds, and the mean depth (the same in every round).
awk -F'\t' '{ split($2, part, "/"); print part[1], part[2], part[3], $3, $4 }' \
  build-bench/cost.tsv | sort -k1,1 -k2,2 -k3,3n -k4,4g |
  awk 'function flush() { if (count) print key, time[int((count + 1) / 2)], depth }
    $1 " " $2 " " $3 != key { flush(); key = $1 " " $2 " " $3; count = 0 }
    { time[++count] = $4; depth = $5 }
    END { flush() }' >"$scratch/all.tsv"
for workload in insert_random remove_all window_random window_oldest_first window_path; do
  for side in tree multiset; do
    awk -v w="$workload" -v s="$side" '$1 == w && $2 == s { print $3, $4, $5 }' \
      "$scratch/all.tsv" >"$scratch/$workload.$side"
  done
done

mkdir -p "$(dirname "$output")"
gnuplot <<EOF
set terminal pngcairo size 1400,560 font "sans,11"
set output "$output"
set multiplot layout 1,2
set logscale xy
set xrange [700:1.5e6]
set grid
set key top right
set format x "10^{%L}"
set xlabel "keys in the container, n"

set title "Time per operation (solid: this tree, dashed: std::multiset<int>)"
set ylabel "nanoseconds per insertion or removal"
set format y "10^{%L}"
plot \
  "$scratch/insert_random.tree" using 1:2 with linespoints lw 2 lc 1 title "insert random keys", \
  "$scratch/insert_random.multiset" using 1:2 with linespoints lw 2 lc 1 dt 2 notitle, \
  "$scratch/remove_all.tree" using 1:2 with linespoints lw 2 lc 2 title "remove every key", \
  "$scratch/remove_all.multiset" using 1:2 with linespoints lw 2 lc 2 dt 2 notitle, \
  "$scratch/window_oldest_first.tree" using 1:2 with linespoints lw 2 lc 3 title "window, oldest evicted", \
  "$scratch/window_oldest_first.multiset" using 1:2 with linespoints lw 2 lc 3 dt 2 notitle, \
  "$scratch/window_random.tree" using 1:2 with linespoints lw 2 lc 4 title "window, random key evicted", \
  "$scratch/window_random.multiset" using 1:2 with linespoints lw 2 lc 4 dt 2 notitle, \
  "$scratch/window_path.tree" using 1:2 with linespoints lw 2 lc 7 title "window, insert x, x+1, remove x", \
  "$scratch/window_path.multiset" using 1:2 with linespoints lw 2 lc 7 dt 2 notitle

set title "Mean node depth (dashed: std::multiset<int>)"
set ylabel "mean depth (root at 0)"
set format y "%g"
plot \
  "$scratch/insert_random.tree" using 1:3 with linespoints lw 2 lc 1 title "after random insertions", \
  "$scratch/insert_random.multiset" using 1:3 with linespoints lw 2 lc 1 dt 2 notitle, \
  "$scratch/window_oldest_first.tree" using 1:3 with linespoints lw 2 lc 3 title "window, oldest evicted", \
  "$scratch/window_random.tree" using 1:3 with linespoints lw 2 lc 4 title "window, random key evicted", \
  "$scratch/window_path.tree" using 1:3 with linespoints lw 2 lc 7 title "window, insert x, x+1, remove x", \
  log(x) / log(2) with lines lw 1 lc rgb "black" dt 3 title "log_2 n"
unset multiplot
EOF
echo "wrote $output"
