#!/usr/bin/env bash
# Kills saves of a large seed list at random moments and checks that the next start loads
# the old list or the new one, with an agreeing index and nothing left aside:
#   scripts/kill-test.sh [LINES] [TRIALS]    (1,000,000 lines and 40 trials by default)
# The test suite runs the same test on 100,000 lines and 20 trials.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target norvale_logic_test
ZEBRIK_KILL_LINES="${1:-1000000}" ZEBRIK_KILL_TRIALS="${2:-40}" \
    "$build/tests/norvale/norvale_logic_test" --gtest_filter='*SaveKillTest.*'
