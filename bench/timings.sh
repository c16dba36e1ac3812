#!/usr/bin/env bash
# The timings, run by hand: they assert nothing, and on a shared machine
# times move by 10 to 20 % from run to run, so CI leaves them out. The
# shell against the same calls through the API (bench/shell_speed.sh, 10^6
# lines, 9 rounds), how soon the shell at a terminal answers Ctrl-C during
# a long command (bench/interrupt_latency.py, 3 rounds), then the cost
# picture drawn from one fresh benchmark round (bench/plot.sh) into
# OUTPUT.png, by default build-release/cost.png (docs/cost.png is drawn by
# `bench/plot.sh` with its three rounds).
#
#   bench/timings.sh [OUTPUT.png]
set -euo pipefail
output=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/.."
output=${output:-build-release/cost.png}

echo "== The shell against the same calls through the API"
bench/shell_speed.sh 500000 9

echo "== Ctrl-C during a long command at a terminal"
bench/interrupt_latency.py build-release/shell/red-black-shell 3

echo "== The cost picture, drawn from a fresh benchmark run"
bench/plot.sh -r 1 "$output"
