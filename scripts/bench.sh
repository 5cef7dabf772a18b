#!/usr/bin/env bash
# Builds in release mode and runs every benchmark, printing its figures:
# ReadLine over a 50 MB file (with the read system calls it costs per MB), then the
# seed-list manager's import and start-up on a 1,000,000-line list.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release

echo "== ReadLine over 50 MB"
build/release/bench/bench_read_line
# One pass under strace, to count the reads.
strace -f -c -e trace=pread64 -o build/release/readline-syscalls.txt \
    build/release/bench/bench_read_line --benchmark_min_time=0.001 >/dev/null
calls="$(awk '$NF == "pread64" { print $4 }' build/release/readline-syscalls.txt)"
echo "read system calls: ${calls:-?} for one pass over 50 MB, so about $(( ${calls:-0} / 50 )) per MB"

if [ -x scripts/bench-norvale.sh ]; then
    echo "== Norvale import and start-up"
    scripts/bench-norvale.sh build/release
fi
