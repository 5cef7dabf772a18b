#!/usr/bin/env bash
# Builds in release mode and runs every benchmark, printing its figures:
#   scripts/bench.sh [LINES]
# 1. ReadLine over a 50 MB file, with the read system calls it costs per MB.
# 2. The seed-list window on X as a user meets it (Xvfb, a window manager, the xcb
#    platform: scripts/on-x.sh), each figure against `LC_ALL=C sort -u` of the same file in
#    the same run, on a generated list of LINES lines (1,000,000 by default): the import
#    click to both seed files complete and to the window free (median of three trials in
#    fresh windows, each right after its own reference), then five imports into one window,
#    the start-up load of as many records, peak memory after each; a key and a line break at
#    the top and a key and a line break at the end of the list (wall and processor time, the
#    latter beside an idle pause), Ctrl+End, "Ordina Indirizzi" after keys, "Indirizzi
#    UNICI" folding five lines, without and with a screen reader listening. Then
#    the import at ten times LINES (one trial), of a file that is one line of 200 MB, of
#    1 GB of empty lines (against sort -u too) and of 2.24 GB of distinct lines of 4,000
#    bytes, with the longest time the window went without answering during each import.
# 3. 100,000,000 lines (REPEATS_LINES) drawn from 1,000,000 distinct addresses, imported with
#    the program held to 1 GB by a control group and then by an address-space limit, against
#    sort -u without a limit, peak memory against the import of the distinct lines alone.
# 4. The seed-list window with Orca itself (scripts/on-x.sh --orca) on LINES lines, each step
#    beside the same step without a screen reader in the same run (bench_norvale_reader).
# With --orca only the last part runs:
#   scripts/bench.sh --orca [LINES]
set -euo pipefail
cd "$(dirname "$0")/.."

only_orca=0
if [ "${1:-}" = --orca ]; then
    only_orca=1
    shift
fi
scripts/install-deps.sh --orca
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEBRIK_BENCHMARKS=ON >/dev/null
cmake --build "$build"

lines="${1:-1000000}"
data="$PWD/$build/bench-data"
with_orca() {
    echo "== Seed-list window with Orca: $lines lines, first without a screen reader"
    scripts/on-x.sh "$build/bench/norvale/bench_norvale_reader" "$data" "$lines" 2>&1
    scripts/on-x.sh --orca "$data/orca" "$build/bench/norvale/bench_norvale_reader" "$data" \
        "$lines" 2>&1 | grep -v '^QSpiApplication::keyEventError'
    rm -f "$data"/reader-import.txt
}
if [ "$only_orca" = 1 ]; then
    with_orca
    exit
fi

echo "== ReadLine over 50 MB"
"$build/bench/bench_read_line"
# One pass under strace, to count the reads.
strace -f -c -e trace=pread64 -o "$build/readline-syscalls.txt" \
    "$build/bench/bench_read_line" --benchmark_min_time=0.001 >/dev/null
calls="$(awk '$NF == "pread64" { print $4 }' "$build/readline-syscalls.txt")"
echo "read system calls: ${calls:-?} for one pass over 50 MB, about $(( ${calls:-0} / 50 )) per MB"

seed_list() {
    scripts/on-x.sh "$build/bench/norvale/bench_norvale" "$@" 2>&1
}
echo "== Seed-list window: import of $lines lines"
seed_list import "$data" "$lines"
echo "== Seed-list window: five imports of $lines lines into one window"
seed_list import-again "$data" "$lines" 5
echo "== Seed-list window: start-up load of $lines records"
seed_list load "$data" "$lines"
echo "== Seed-list window: edits on $lines lines"
seed_list edit "$data" "$lines"
echo "== Seed-list window: edits on $lines lines, a screen reader listening"
scripts/on-x.sh --screen-reader "$build/bench/norvale/bench_norvale" edit "$data" "$lines" 2>&1
echo "== Seed-list window: import of $(( lines * 10 )) lines"
seed_list import "$data" "$(( lines * 10 ))" 1
echo "== Seed-list window: import of one line of 200 MB"
seed_list longline "$data" 200000000
echo "== Seed-list window: import of 1 GB of empty lines"
seed_list huge-empty "$data"
echo "== Seed-list window: import of 2.24 GB of distinct lines of 4,000 bytes"
seed_list huge-long "$data"
echo "== Seed-list window: import of 100,000,000 lines from 1,000,000 distinct, within 1 GB"
seed_list repeats "$data" "${REPEATS_LINES:-100000000}"
with_orca
rm -f "$data"/import-*.txt "$data"/repeats-*.txt "$data"/one-line.txt "$data"/records.txt "$data"/sorted-reference.txt
