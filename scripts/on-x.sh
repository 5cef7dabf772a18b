#!/usr/bin/env bash
# Runs a command on X as a user's desktop has it: Xvfb with a window manager and the xcb
# platform, in a D-Bus session of its own. With --screen-reader an AT-SPI bus runs with a
# screen reader listening (scripts/screen-reader.py), which prints what it heard at the end.
# With --orca FOLDER the AT-SPI bus runs with Orca itself, speaking through a Speech
# Dispatcher of the run's own (scripts/orca/) that writes each utterance to FOLDER/spoken.txt
# (its time and text), Orca's debug log in FOLDER/orca-debug.txt; the command gets
# ZEBRIK_ORCA_FOLDER=FOLDER and ZEBRIK_READER_PIDS ("orca=PID bus=PID registry=PID").
#   scripts/on-x.sh [--screen-reader | --orca FOLDER] COMMAND [ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."

reader=none
orca_folder=
if [ "${1:-}" = --screen-reader ]; then
    reader=listener
    shift
elif [ "${1:-}" = --orca ]; then
    reader=orca
    orca_folder="$(mkdir -p "$2" && cd "$2" && pwd)"
    shift 2
fi
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    dbus-run-session -- bash -c '
    openbox --config-file "$1" 2>/dev/null & wm=$!
    reader=$2 folder=$3
    shift 3
    bus= listener= speech= orca=
    if [ "$reader" != none ]; then
        /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
    fi
    sleep 1
    if [ "$reader" = listener ]; then
        # The program starts once the reader has registered, as with one already running.
        exec {heard}< <(scripts/screen-reader.py)
        listener=$!
        read -r -t 20 _ <&$heard || { echo "the screen reader did not start" >&2; exit 1; }
    fi
    if [ "$reader" = orca ]; then
        # A home of its own: Orca keeps its settings there, libao finds its null driver.
        home="$folder/home"
        rm -rf "$home" "$folder/spoken.txt" "$folder/orca-debug.txt"
        mkdir -p "$home/run" && chmod 700 "$home/run"
        echo default_driver=null >"$home/.libao"
        export ZEBRIK_SPOKEN="$folder/spoken.txt"
        socket="$home/run/speechd.sock"
        HOME="$home" XDG_RUNTIME_DIR="$home/run" speech-dispatcher --run-single --timeout 0 \
            --config-dir "$PWD/scripts/orca" --socket-path "$socket" >/dev/null 2>&1 & speech=$!
        HOME="$home" XDG_RUNTIME_DIR="$home/run" SPEECHD_ADDRESS="unix_socket:$socket" \
            orca --user-prefs "$home/orca" --debug-file "$folder/orca-debug.txt" \
            >/dev/null 2>&1 & orca=$!
        for _ in $(seq 300); do
            grep -q "Screen reader on" "$ZEBRIK_SPOKEN" 2>/dev/null && break
            sleep 0.1
        done
        grep -q "Screen reader on" "$ZEBRIK_SPOKEN" 2>/dev/null \
            || { echo "Orca did not start" >&2; exit 1; }
        address="$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.a11y.Bus.GetAddress | sed -e "s/^(.\(.*\).,)$/\1/")"
        registry="$(gdbus call --address "$address" --dest org.freedesktop.DBus \
            --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID org.a11y.atspi.Registry \
            | sed -e "s/^(uint32 \([0-9]*\),)$/\1/")"
        export ZEBRIK_ORCA_FOLDER="$folder"
        export ZEBRIK_READER_PIDS="orca=$orca bus=$(pgrep -P "$bus" -x dbus-daemon) registry=$registry"
    fi
    status=0
    QT_QPA_PLATFORM=xcb "$@" || status=$?
    if [ -n "$listener" ]; then
        kill $listener 2>/dev/null || true
        # Its count of what it heard comes last.
        cat <&$heard >/dev/null
    fi
    kill $orca $speech $wm $bus 2>/dev/null || true
    exit $status' _ "$PWD/scripts/openbox-rc.xml" "$reader" "$orca_folder" "$@" 2> >(grep -v -e 'dbus-daemon' -e '^SpiRegistry' -e 'QStandardPaths' >&2)
