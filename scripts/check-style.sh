#!/usr/bin/env bash
# Fails when the code is not formatted as .clang-format says, when two of the project's
# files include each other (directly or through others), or when clang-tidy finds
# something that .clang-tidy asks for. Needs a build folder with compile_commands.json:
#   scripts/check-style.sh [BUILD_FOLDER]    (build/debug by default)
# scripts/format.sh formats the code in place.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/debug}"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')

echo "== clang-format"
clang-format --dry-run --Werror "${sources[@]}"

echo "== include cycles"
scripts/check-include-cycles.py "${sources[@]}"

echo "== clang-tidy"
# Only what the build compiles; the fuzz targets need clang's fuzzer headers.
run-clang-tidy -quiet -p "$build" -j "$(nproc)" \
    "$PWD/(runtime|common|norvale|ombrasco|ticorda|tests|bench)/" >"$build/clang-tidy.log" 2>&1 \
    || { grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u; exit 1; }
echo "clang-tidy: no findings"
