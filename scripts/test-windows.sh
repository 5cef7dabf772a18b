#!/usr/bin/env bash
# Builds the Windows side with Debian's mingw-w64 cross compiler (build/windows/debug) and
# runs its tests under wine, printing CTest's summary. The Qt kit for Windows is built the
# first time (scripts/build-windows-kit.sh: most of an hour) and cached outside the checkout;
# ZEBRIK_WINDOWS_KIT names a kit to use instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
kit="${ZEBRIK_WINDOWS_KIT:-$(scripts/build-windows-kit.sh | tail -n 1)}"

build=build/windows/debug
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DZEBRIK_WINDOWS_PREFIX="$kit" -DCMAKE_PREFIX_PATH="$kit" \
    -DCMAKE_BUILD_TYPE=Debug -DZEBRIK_WERROR=ON -DZEBRIK_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

# A disk of 64 KiB that a test fills up, where this machine lets root mount one.
small_disk="$(mktemp -d)"
mount -t tmpfs -o size=64k zebrik-small-disk "$small_disk" 2>/dev/null || true
if mountpoint -q "$small_disk"; then
    export ZEBRIK_SMALL_DISK="$small_disk"
fi

source scripts/wine-env.sh
finish() {
    stop_wine_server
    if mountpoint -q "$small_disk"; then
        umount "$small_disk"
    fi
    rmdir "$small_disk"
}
trap finish EXIT
start_wine_server
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
