#!/usr/bin/env bash
# Builds the Windows side with Debian's mingw-w64 cross compiler (build/windows/debug) and
# runs its tests under wine, printing CTest's summary; then builds the Windows packages and
# checks the installer under wine (scripts/test-windows-install.sh). The Qt kit for Windows
# is built the first time (scripts/build-windows-kit.sh: 30 to 40 minutes) and cached
# outside the checkout; ZEBRIK_WINDOWS_KIT names a kit to use instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
kit="${ZEBRIK_WINDOWS_KIT:-$(scripts/build-windows-kit.sh | tail -n 1)}"

# The toolchain makes the kit the root in which CMake finds Qt and QScintilla.
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
    -DZEBRIK_WINDOWS_PREFIX="$kit" -DZEBRIK_WERROR=ON)

build=build/windows/debug
cmake -S . -B "$build" "${cross[@]}" -DCMAKE_BUILD_TYPE=Debug -DZEBRIK_BENCHMARKS=OFF >/dev/null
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
# Now and then a wine process dies at start with no output at all (seen once in 367 under
# CI's load); a second run tells that apart from a test that fails. Every case also runs
# on Linux without a second chance.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:2
stop_wine_server

# The programs as a user gets them: a release build, packed as a ZIP that runs where it is
# unpacked and as a per-user installer in build/package/, installed and run under wine.
release=build/windows/release
cmake -S . -B "$release" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$release" -j "$(nproc)"
(cd "$release" && cpack -G "ZIP;NSIS" -B "$PWD/../../package" >/dev/null)
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")"
ls -l build/package/zebrik-tools-"$version"-win64.{zip,exe}
# An upgrade to test with: the same build packed as the next version, outside the packages
# (and packed the faster way: how it is compressed is not what it tests).
upgrade_version="$(echo "$version" | awk -F . -v OFS=. '{ $NF += 1; print }')"
(cd "$release" && cpack -G NSIS -R "$upgrade_version" -D CPACK_NSIS_COMPRESSOR=zlib \
    -B "$PWD/../upgrade-package" >/dev/null)
scripts/test-windows-install.sh build/package/zebrik-tools-"$version"-win64.exe \
    build/windows/upgrade-package/zebrik-tools-"$upgrade_version"-win64.exe \
    "$build/tests/support/FakeCrawler.exe" build/windows/screenshots
