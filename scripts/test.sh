#!/usr/bin/env bash
# Builds everything and runs every test twice: in a normal build with warnings as errors,
# then under AddressSanitizer and UndefinedBehaviorSanitizer. Between the two it checks the
# code's format and runs clang-tidy (scripts/check-style.sh); after them it runs each fuzz
# target for ten seconds, then builds the packages, installs them and starts each tool
# (scripts/test-packages.sh), and last builds the Windows side and runs its tests under wine
# (scripts/test-windows.sh). Any failure, finding or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs="$(nproc)"
run_suite() {
    local dir="$1"; shift
    cmake -S . -B "$dir" -G Ninja -DZEBRIK_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/debug -DCMAKE_BUILD_TYPE=Debug
scripts/check-style.sh build/debug

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DZEBRIK_SANITIZE=ON -DZEBRIK_BENCHMARKS=OFF

scripts/fuzz.sh 10

# The packages, installed and started as a user would.
scripts/test-packages.sh

# The Windows side, cross-built and tested under wine.
scripts/test-windows.sh
