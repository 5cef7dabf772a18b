#!/usr/bin/env bash
# Builds a Qt kit for 64-bit Windows (Qt Core, Gui, Widgets and Test, the windows and offscreen
# platform plugins, the windowsvista style, QScintilla) from Debian's own source packages with
# Debian's mingw-w64, once, into a cache folder outside the checkout, and reuses it after that.
# The kit's folder is the last line of stdout; everything else goes to stderr or the build log:
#   kit=$(scripts/build-windows-kit.sh | tail -n 1)
# A cold build takes half an hour to an hour on 2 cores; the cache folder is
# ${ZEBRIK_CACHE:-${XDG_CACHE_HOME:-~/.cache}/zebrik}.
#
# Using the kit from CMake; moc, rcc and uic come from Debian's Linux Qt of the same version:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DZEBRIK_WINDOWS_PREFIX="$kit" ...
# (the toolchain makes the kit a find root; CMAKE_PREFIX_PATH alone would be looked for inside
# mingw's root). QScintilla: headers in $kit/include (Qsci/qsciscintilla.h), import library
# $kit/lib/libqscintilla2_qt6.dll.a. To run a program, put beside it every DLL of $kit/bin (Qt,
# QScintilla and the mingw runtime) and the folders platforms/ and styles/ of $kit/plugins.
# The offscreen platform reads fonts only from QT_QPA_FONTDIR (under wine, for instance
# Z:\usr\share\fonts\truetype\dejavu, set in the prefix's HKCU\Environment).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
recipe="$here/windows-kit"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake

say() { echo "build-windows-kit: $*" >&2; }

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Linux Qt supplies the host tools (moc, rcc, uic) and must be of the version that is built.
packages=(
    dpkg-dev cmake ninja-build patch
    g++-mingw-w64-x86-64-posix
    qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update >&2
    $sudo apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi

qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools)
qscintilla_version=$(dpkg-query -W -f='${source:Version}' libqscintilla2-qt6-dev)
mingw_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)

# Files are named relative to the checkout, so that the key is the same wherever it lies.
mapfile -t recipe_files < <(find "$recipe" -type f | LC_ALL=C sort)
key=$(
    {
        printf '%s\n' "$qt_version" "$qscintilla_version" "$mingw_version"
        for file in "$here/$(basename "${BASH_SOURCE[0]}")" "$toolchain" "${recipe_files[@]}"; do
            printf '== %s\n' "${file#"$root"/}"
            cat "$file"
        done
    } | sha256sum | cut -c1-12
)
cache="${ZEBRIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zebrik}"
kit="$cache/windows-kit-$key"
if [ -d "$kit" ]; then
    echo "$kit"
    exit 0
fi

mkdir -p "$cache"
# A second caller waits for the first one's kit instead of building it twice.
exec 9>"$kit.lock"
flock 9
if [ -d "$kit" ]; then
    echo "$kit"
    exit 0
fi

work="$kit.build"
logfile="$kit.log"
stage="$work/stage$kit"
started=$(date +%s)
: >"$logfile"
report_failure() {
    local status=$?
    [ "$status" -ne 0 ] && say "failed; the build log is $logfile"
    exit "$status"
}
trap report_failure EXIT
say "building the kit for Qt $qt_version and QScintilla $qscintilla_version into $kit"
say "log: $logfile"

heavy() { nice -n 19 "$@" >>"$logfile" 2>&1; }

# apt-get source needs a deb-src entry; mirror the machine's own Debian entries.
add_source_entries() {
    local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list
        /etc/apt/sources.list.d/*.sources)
    grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*\<deb-src\>)' "${lists[@]}" && return 0
    say "adding deb-src entries to apt's sources"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | $sudo tee /etc/apt/sources.list.d/zebrik-deb-src.sources >/dev/null
    elif grep -qsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
        sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list \
            | $sudo tee /etc/apt/sources.list.d/zebrik-deb-src.list >/dev/null
    else
        say "found no Debian entry in apt's sources to add deb-src entries for"
        return 1
    fi
}

has_source() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | grep -qxF "Version: $2"
}

# Sources are unpacked once per key; a build that was cut short goes on where it stopped.
if [ ! -f "$work/src/.complete" ]; then
    rm -rf "$work"
    mkdir -p "$work/src"
    add_source_entries
    if ! has_source qt6-base "$qt_version" || ! has_source qscintilla2 "$qscintilla_version"; then
        $sudo apt-get update >>"$logfile" 2>&1
    fi
    say "fetching and unpacking the sources"
    (cd "$work/src" \
        && heavy apt-get source "qt6-base=$qt_version" "qscintilla2=$qscintilla_version")
    qtbase_source=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
    for patch_file in "$recipe"/qtbase-*.patch; do
        heavy patch -p1 --forward -d "$qtbase_source" -i "$patch_file"
    done
    touch "$work/src/.complete"
fi
qtbase_source=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
qscintilla_source=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qscintilla2-*')

qt_options=(
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$kit"
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir"
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    # Modules and features the tools do not use.
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_zstd=OFF
    # FEATURE_opengl=OFF alone leaves dynamic OpenGL on for Windows, and the windows plugin
    # then fails to build.
    -DINPUT_opengl=no
    -DFEATURE_opengl=OFF
    -DFEATURE_opengl_dynamic=OFF
    -DFEATURE_dynamicgl=OFF
    # mingw has none of these libraries: Qt's bundled copies.
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_libb2=OFF
    # Without Direct2D 1.1 the direct2d platform plugin, a second copy of the windows plugin,
    # is not built; DirectWrite font rendering stays.
    -DFEATURE_direct2d1_1=OFF
    # Debian's cross.patch turns the Android deployment tool on for cross builds.
    -DFEATURE_androiddeployqt=OFF
)
say "configuring Qt"
heavy cmake -S "$qtbase_source" -B "$work/qtbase" "${qt_options[@]}"
say "building Qt (half an hour to an hour on 2 cores)"
heavy cmake --build "$work/qtbase" --parallel "$(nproc)"
rm -rf "$work/stage"
# Installed under its final prefix inside the stage, so that the paths Qt records stay right
# after the move into place.
DESTDIR="$work/stage" heavy cmake --install "$work/qtbase" --strip

# Found the way a consumer finds the kit; Qt remembers its host path.
say "building QScintilla"
heavy cmake -S "$recipe/qscintilla" -B "$work/qscintilla" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DZEBRIK_WINDOWS_PREFIX="$stage" \
    -DQSCINTILLA_SOURCE_DIR="$qscintilla_source" \
    -DCMAKE_INSTALL_PREFIX="$stage"
heavy cmake --build "$work/qscintilla" --parallel "$(nproc)"
heavy cmake --install "$work/qscintilla" --strip

# The mingw runtime DLLs every program built with this toolchain needs beside it; Debian's
# libstdc++-6.dll keeps its symbols, 24 MB instead of 2.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    path=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
    [ -f "$path" ] || { say "mingw's $dll not found"; exit 1; }
    x86_64-w64-mingw32-strip --strip-unneeded -o "$stage/bin/$dll" "$path"
done
printf '%s\n' "Qt $qt_version" "QScintilla $qscintilla_version" \
    "g++-mingw-w64-x86-64-posix $mingw_version" >"$stage/kit-versions.txt"

mv "$stage" "$kit"
rm -rf "$work"
say "kit ready after $(( ($(date +%s) - started) / 60 )) minutes"
echo "$kit"
