#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS (60 by default), or only the targets named:
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Each target starts from its checked-in seeds in fuzz/corpus/<target>/ and from what
# earlier runs kept in build/fuzz/corpus/<target>/. Prints per target the runs, the
# executions per second, the coverage (edges and features) and the corpus; a crash, a
# sanitizer report or a broken property fails the script, with the input that caused it in
# build/fuzz/findings/ and the whole output in build/fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
    targets=(fuzz_import_line fuzz_seed_list fuzz_hash_archive fuzz_integer_text fuzz_code_page
        fuzz_list_sequence)

scripts/install-deps.sh
build="$PWD/build/fuzz"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEBRIK_FUZZ=ON -DZEBRIK_WERROR=ON -DZEBRIK_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# The figures of one run, from libFuzzer's last status line and its final statistics.
summary() {
    local log="$1"
    local runs speed status
    runs="$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$log")"
    speed="$(awk '/^stat::average_exec_per_sec:/ { print $2 }' "$log")"
    status="$(grep -E '^#[0-9]+.*cov:' "$log" | tail -n 1 |
        sed -E 's/.*(cov: [0-9]+ ft: [0-9]+ corp: [^ ]+).*/\1/')"
    echo "runs ${runs:-?}, exec/s ${speed:-?}, ${status:-no coverage line}"
}

mkdir -p "$build/findings" "$build/logs"
failed=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    log="$build/logs/$target.log"
    mkdir -p "$corpus"
    # New inputs go to the first folder; the checked-in seeds are only read.
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" "$corpus" "$PWD/fuzz/corpus/$target" \
        >"$log" 2>&1; then
        echo "$target: $(summary "$log"), nothing found"
    else
        echo "$target: $(summary "$log"), FAILED:"
        grep -E -A2 'property broken' "$log" || true
        grep -E 'ERROR: [A-Za-z]+Sanitizer|runtime error|ERROR: libFuzzer|Test unit written' "$log" |
            head -n 10 || true
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]}" >&2
    exit 1
fi
