#!/usr/bin/env bash
# Builds in release mode and runs every benchmark, printing its figures:
#   scripts/bench.sh [LINES]
# 1. ReadLine over a 50 MB file, with the read system calls it costs per MB.
# 2. The seed-list window (offscreen) on a generated list of LINES lines (1,000,000 by
#    default): the import with its sort, unique and save, and the start-up load of as many
#    records, each against `LC_ALL=C sort -u` of the same file, and the peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEBRIK_BENCHMARKS=ON >/dev/null
cmake --build "$build"

echo "== ReadLine over 50 MB"
"$build/bench/bench_read_line"
# One pass under strace, to count the reads.
strace -f -c -e trace=pread64 -o "$build/readline-syscalls.txt" \
    "$build/bench/bench_read_line" --benchmark_min_time=0.001 >/dev/null
calls="$(awk '$NF == "pread64" { print $4 }' "$build/readline-syscalls.txt")"
echo "read system calls: ${calls:-?} for one pass over 50 MB, about $(( ${calls:-0} / 50 )) per MB"

echo "== Seed-list window"
QT_QPA_PLATFORM=offscreen "$build/bench/norvale/bench_norvale" "$PWD/$build/bench-data" "${1:-1000000}"
