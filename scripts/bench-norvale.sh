#!/usr/bin/env bash
# Times Norvale's window on a 1,000,000-line list against `LC_ALL=C sort -u` of the same file:
#
#   scripts/bench-norvale.sh [LINES]
#
# Builds a Release tree in build/bench-norvale, generates the list file there, and prints
# the import (with its sort, unique and save), the start-up load of a 1,000,000-record
# "firsturls.txt", each figure's ratio to the reference, and the peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench-norvale
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEBRIK_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target bench_norvale >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/norvale/bench_norvale" "$PWD/$build/bench-data" "${1:-1000000}"
