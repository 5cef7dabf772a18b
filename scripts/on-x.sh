#!/usr/bin/env bash
# Runs a command on X as a user's desktop has it: Xvfb with a window manager and the xcb
# platform, in a D-Bus session of its own. With --screen-reader an AT-SPI bus runs and Qt is
# told a client listens, as when a screen reader is on.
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
    bus=
    if [ "$2" = 1 ]; then
        /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null & bus=$!
        export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    fi
    sleep 1
    shift 2
    status=0
    QT_QPA_PLATFORM=xcb "$@" || status=$?
    kill $wm $bus 2>/dev/null || true
    exit $status' _ "$PWD/scripts/openbox-rc.xml" "$reader" "$@" 2> >(grep -v -e 'dbus-daemon' -e '^SpiRegistry' -e 'QStandardPaths' >&2)
