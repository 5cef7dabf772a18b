#!/usr/bin/env bash
# Runs a command on X as a user's desktop has it: Xvfb with a window manager and the xcb
# platform, in a D-Bus session of its own. With --screen-reader an AT-SPI bus runs with a
# screen reader listening (scripts/screen-reader.py), which prints what it heard at the end.
#   scripts/on-x.sh [--screen-reader] COMMAND [ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."

reader=0
if [ "${1:-}" = --screen-reader ]; then
    reader=1
    shift
fi
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    dbus-run-session -- bash -c '
    openbox --config-file "$1" 2>/dev/null & wm=$!
    bus= reader=
    if [ "$2" = 1 ]; then
        /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
    fi
    sleep 1
    if [ "$2" = 1 ]; then
        # The program starts once the reader has registered, as with one already running.
        exec {heard}< <(scripts/screen-reader.py)
        reader=$!
        read -r -t 20 _ <&$heard || { echo "the screen reader did not start" >&2; exit 1; }
    fi
    shift 2
    status=0
    QT_QPA_PLATFORM=xcb "$@" || status=$?
    if [ -n "$reader" ]; then
        kill $reader 2>/dev/null || true
        # Its count of what it heard comes last.
        cat <&$heard >/dev/null
    fi
    kill $wm $bus 2>/dev/null || true
    exit $status' _ "$PWD/scripts/openbox-rc.xml" "$reader" "$@" 2> >(grep -v -e 'dbus-daemon' -e '^SpiRegistry' -e 'QStandardPaths' >&2)
