#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the fuzzing, the screenshots and the
# Windows build (the cross compiler and wine) need; with --orca also what the bench's runs
# with a real screen reader need.
# Runs apt-get only when something is missing, so repeated runs cost nothing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-private-dev libqscintilla2-qt6-dev
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format clang-tidy
    xvfb xauth x11-apps imagemagick strace procps python3 fonts-dejavu-core fonts-dejavu-extra
    fonts-liberation2 qt6-qpa-plugins openbox xdotool desktop-file-utils appstream
    dbus at-spi2-core python3-gi gir1.2-atspi-2.0
    mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 nsis
)
# The bench's runs with Orca need the screen reader and a speech server, which nothing else
# does, so only `scripts/install-deps.sh --orca` (which scripts/bench.sh runs) installs them.
if [ "${1:-}" = --orca ]; then
    packages+=(orca speech-dispatcher speech-dispatcher-audio-plugins libglib2.0-bin)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
