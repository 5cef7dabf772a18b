#!/usr/bin/env bash
# Builds the .tar.gz and .deb packages the way a packager does (no tests, no benchmarks),
# validates their menu entries and metainfo, then starts each installed tool as a user who
# is not root, from the .deb unpacked into a read-only scratch root and from the unpacked
# archive:
# - each window opens (found by its caption on a private X server);
# - Ombrasco creates its settings file in its program folder, and reports the archive it
#   names missing;
# - Ticorda starts a stand-in Crawler.exe from its program folder when "Lancia" is clicked.
# Packages are left in build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G "TGZ;DEB" >/dev/null)
deb="$(ls "$build"/zebrik-tools_*.deb)"
tarball="$(ls "$build"/zebrik-tools-*.tar.gz)"

scratch="$(mktemp -d)"
xvfb_pid=""
tools=() # the tools started and not yet stopped
cleanup() {
    stop_tools
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    chmod -R u+w "$scratch" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
chmod 755 "$scratch"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# CI runs as root: the tools then run as a user of our own, with a home in the scratch folder.
# setpriv runs the command in place, so a started tool keeps the process id we record.
user="$(id -un)"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    user=zebrik-test
    id "$user" >/dev/null 2>&1 || useradd --no-create-home --shell /bin/false "$user"
    as_user=(setpriv --reuid="$user" --regid="$user" --init-groups)
fi

# --- The packages' contents -----------------------------------------------------------
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libqscintilla2-qt6 qt6-qpa-plugins fonts-liberation2 fonts-dejavu-extra; do
    [[ "$depends" == *"$needed"* ]] || fail "the .deb does not depend on $needed: $depends"
done
for tool in norvale ombrasco ticorda; do
    for size in 16 22 24 32 48 64 128 256; do
        icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/org.zebrik.${tool^}.png"
        [ -s "$icon" ] || fail "missing icon $icon"
    done
done
# A system install: nobody but root may write there.
chmod -R a-w "$root"

unpacked="$scratch/unpacked"
mkdir -p "$unpacked"
tar -xzf "$tarball" -C "$unpacked"
unpacked="$(ls -d "$unpacked"/zebrik-tools-*)"

home="$scratch/home"
mkdir -p "$home"
chown -R "$user" "$home" "$scratch/unpacked"
install -m 755 scripts/fake-crawler.sh "$scratch/Crawler.exe"

# --- A private X server, where windows can be found by caption and clicked ---------------
# -noreset: a server that resets when its last client leaves refuses the next one meanwhile.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
display=":$(cat "$scratch/display")"
# Once a run found the display named but not yet taking the user's connections.
for _ in $(seq 50); do
    "${as_user[@]}" env -i DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done

run_tool() { # COMMAND...: starts a tool as the user, in the user's home, on the X server
    (cd "$home" && exec "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin \
        DISPLAY="$display" CRAWLER_LOG="$home/crawler-starts.log" "$@" \
        >>"$scratch/tools.log" 2>&1) &
    tools+=($!)
}

wait_for_window() { # CAPTION: prints the window's id once it is shown
    local window
    for _ in $(seq 100); do
        window="$(DISPLAY="$display" xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)"
        [ -n "$window" ] && { echo "$window"; return; }
        sleep 0.1
    done
    cat "$scratch/tools.log" >&2
    fail "no window \"$1\" opened"
}

wait_for_file() { # FILE WHAT
    for _ in $(seq 100); do
        [ -s "$1" ] && return
        sleep 0.1
    done
    fail "$2: no $1"
}

stop_tools() {
    [ ${#tools[@]} -gt 0 ] || return 0
    kill "${tools[@]}" 2>/dev/null || true
    wait "${tools[@]}" 2>/dev/null || true
    tools=()
}

check_install() { # NAME BIN_DIR PROGRAM_ROOT: PROGRAM_ROOT holds each tool's program folder
    local name="$1" bin="$2" programs="$3"
    echo "== $name"
    rm -f "$home/crawler-starts.log"

    local seeds="$home/.local/share/zebrik/norvale"
    run_tool "$bin/norvale" --seed-folder
    wait_for_window "Gestore di lista" >/dev/null
    [ -f "$seeds/firsturls.txt" ] || fail "$name: Norvale's menu entry made no seed list"
    [ "$(readlink "/proc/${tools[-1]}/cwd")" = "$seeds" ] ||
        fail "$name: Norvale does not run in its seed folder"
    stop_tools

    # The new settings file names an archive that is not there yet: the start-up error
    # box comes first, then the window.
    run_tool "$bin/ombrasco"
    local box
    box="$(wait_for_window "^Ombrasco$")"
    wait_for_file "$programs/ombrasco/DataFiles/hash_filename.txt" "$name: Ombrasco's settings"
    DISPLAY="$display" xdotool windowfocus --sync "$box" key Return
    wait_for_window "archivio HASH" >/dev/null
    stop_tools

    "${as_user[@]}" mkdir -p "$programs/ticorda"
    "${as_user[@]}" cp "$scratch/Crawler.exe" "$programs/ticorda/Crawler.exe"
    run_tool "$bin/ticorda"
    local window
    window="$(wait_for_window Ticorda)"
    # The middle of "Lancia".
    DISPLAY="$display" xdotool mousemove --window "$window" 141 88 click 1
    wait_for_file "$home/crawler-starts.log" "$name: Ticorda's crawler start"
    local crawler_cwd
    crawler_cwd="$(cut -f2 "$home/crawler-starts.log")"
    [ "$crawler_cwd" = "$home" ] || fail "$name: the crawler ran in $crawler_cwd, not $home"

    stop_tools
    echo "ok"
}

check_install ".deb in a read-only root" "$root/usr/bin" "$home/.local/share/zebrik"
check_install "unpacked .tar.gz" "$unpacked/bin" "$unpacked/lib/zebrik"
echo "Packages: $deb $tarball"
