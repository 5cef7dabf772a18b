#!/usr/bin/env bash
# Builds one tool and starts it on demo data: norvale (the default), ombrasco or ticorda.
# With no display, the tool runs under Xvfb for a few seconds and a screenshot is saved.
set -euo pipefail
cd "$(dirname "$0")/.."

tool="${1:-norvale}"
case "$tool" in
    norvale) program=Norvale ;;
    ombrasco) program=Ombrasco ;;
    ticorda) program=Ticorda ;;
    *) echo "usage: $0 [norvale|ombrasco|ticorda]" >&2; exit 2 ;;
esac

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target "$program"

# Each tool's demo script lays out its data and prints the folder to start the tool in.
workdir="$(scripts/demo/"$tool".sh "$PWD/build/release")"
executable="$PWD/build/release/$tool/$program"

if [ -n "${DISPLAY:-}" ]; then
    cd "$workdir" && exec "$executable"
fi

screenshot="$PWD/build/screenshots/$tool.png"
mkdir -p "$(dirname "$screenshot")"
# A small window manager draws captions and minimises, so the screenshot shows what a user
# sees. Ticorda minimises itself at start; a second screenshot shows it restored.
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c '
    openbox --config-file "$5" & wm=$!
    sleep 1
    cd "$1" || exit 1
    "$2" & pid=$!
    sleep 3
    import -window root "$3"
    if [ "$4" = ticorda ]; then
        # Qt also names a hidden leader window after the program: try each.
        for window in $(xdotool search --name "^Ticorda$"); do
            xdotool windowactivate "$window" 2>/dev/null || true
        done
        sleep 1
        import -window root "${3%.png}-restored.png"
    fi
    kill $pid $wm
    wait $pid 2>/dev/null || true' _ "$workdir" "$executable" "$screenshot" "$tool" \
    "$PWD/scripts/openbox-rc.xml"
echo "No display: ran $program under Xvfb; screenshot in $screenshot"
