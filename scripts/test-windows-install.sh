#!/usr/bin/env bash
# Checks the Windows installer as a user meets it, under wine in a fresh prefix, on an X
# display (Xvfb with openbox) so that the programs use Windows' own platform:
#   scripts/test-windows-install.sh INSTALLER UPGRADE CRAWLER SCREENSHOT_FOLDER
# A silent install for the current user into a folder of the user's choice; each installed
# program starts and shows its window (a screenshot of each); Norvale saves its two files
# when it is closed; Ombrasco creates DataFiles\hash_filename.txt; "Lancia" starts the
# CRAWLER put beside Ticorda as Crawler.exe, hidden. While Norvale runs, the UPGRADE (the
# same programs packed as a higher version) and the uninstaller refuse to go on and change
# nothing (the uninstaller's box in a screenshot); then the upgrade replaces the programs in the same folder, keeping the user's
# files, and the uninstaller removes the programs and leaves the user's files.
set -euo pipefail
cd "$(dirname "$0")/.."

installer="$(readlink -f "$1")"
upgrade="$(readlink -f "$2")"
crawler="$(readlink -f "$3")"
screenshots="$(mkdir -p "$4" && readlink -f "$4")"
upgrade_version="$(basename "$upgrade" -win64.exe)"
upgrade_version="${upgrade_version#zebrik-tools-}"

# A machine with nothing installed: no kit DLLs on the path, a prefix of its own.
export WINEPREFIX="$PWD/build/windows/install-prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
unset WINEPATH

fail() {
    echo "test-windows-install: $*" >&2
    exit 1
}

# Runs in the X session.
check_in_session() {
    openbox --config-file scripts/openbox-rc.xml &
    wineboot -i </dev/null >/dev/null 2>&1
    # A Windows desktop has Arial, which wine lacks; the tools take Liberation Sans, which has
    # its metrics, in its place.
    cp /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf \
        "$WINEPREFIX/drive_c/windows/Fonts/"
    local_app_data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local"
    programs_windows='C:\Crawler\Zebrik'
    programs="$WINEPREFIX/drive_c/Crawler/Zebrik"
    seeds="$local_app_data/Zebrik/Norvale"
    uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\zebrik-tools'

    wine "$installer" /S "/D=$programs_windows"
    for program in Norvale Ombrasco Ticorda; do
        [ -f "$programs/$program.exe" ] || fail "$program.exe was not installed in $programs"
    done
    [ -f "$seeds/firsturls.txt" ] || fail "no empty seed list in $seeds"
    menu="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zebrik"
    for program in Norvale Ombrasco Ticorda; do
        [ -f "$menu/$program.lnk" ] || fail "no Start-menu entry for $program in $menu"
    done

    # Started from its menu entry's folder, Norvale saves its list there when it closes.
    (cd "$seeds" && wine "$programs/Norvale.exe") &
    wait_for_window "Quintrel"
    sleep 3
    import -window root "$screenshots/norvale.png"
    wine taskkill /im Norvale.exe >/dev/null 2>&1
    wait_until "[ -f '$seeds/firstindex.idx' ]" "Norvale saved no index on closing"

    # Its first start makes its settings file and shows "File not found." for the archive
    # named there; with that archive in place the next start shows it.
    (cd "$programs" && wine "$programs/Ombrasco.exe") &
    wait_until "[ -f '$programs/DataFiles/hash_filename.txt' ]" \
        "Ombrasco made no DataFiles\\hash_filename.txt"
    sleep 3
    import -window root "$screenshots/ombrasco-first-start.png"
    wine taskkill /f /im Ombrasco.exe >/dev/null 2>&1
    python3 scripts/make-sample-archive.py --records 40 \
        "$programs/DataFiles/$(tr -d '\r\n' <"$programs/DataFiles/hash_filename.txt")"
    (cd "$programs" && wine "$programs/Ombrasco.exe") &
    wait_for_window "records in archivio HASH"
    sleep 3
    import -window root "$screenshots/ombrasco.png"
    # A running program would keep the uninstaller from removing the libraries it holds.
    wine taskkill /f /im Ombrasco.exe >/dev/null 2>&1

    cp "$crawler" "$programs/Crawler.exe"
    local started_in
    started_in="$(mktemp -d)"
    (cd "$started_in" && wine "$programs/Ticorda.exe") &
    wait_for_window "^Ticorda$"
    sleep 2
    for window in $(xdotool search --name "^Ticorda$"); do
        xdotool windowactivate "$window" 2>/dev/null || true
    done
    sleep 1
    import -window root "$screenshots/ticorda.png"
    xdotool key space
    wait_until "[ -s '$started_in/crawler-starts.log' ]" "Lancia started no crawler"
    grep -q "	0	hidden" "$started_in/crawler-starts.log" ||
        fail "the crawler was not started hidden without arguments: $(cat "$started_in/crawler-starts.log")"
    wine taskkill /f /im Ticorda.exe >/dev/null 2>&1

    # Replacing or removing a running program fails part-way on Windows, so while Norvale
    # runs neither the upgrade nor the uninstaller goes on. The uninstaller runs in place
    # (_?=) so that its status is the run's: otherwise it copies itself aside and returns.
    (cd "$seeds" && wine "$programs/Norvale.exe") &
    local norvale=$!
    wait_for_window "Quintrel"
    local before
    before="$(snapshot)"
    refused wine "$upgrade" /S || fail "the upgrade did not refuse while Norvale ran"
    refused wine "$programs/Uninstall.exe" /S "_?=$programs_windows" ||
        fail "the uninstaller did not refuse while Norvale ran"
    # Without /S it says so in a box over its own window, and Cancel leaves all as it was.
    wine "$programs/Uninstall.exe" "_?=$programs_windows" &
    local uninstaller=$!
    wait_for_window "Zebrik crawler tools Uninstall"
    for window in $(xdotool search --onlyvisible --name "Zebrik crawler tools Uninstall"); do
        xdotool windowactivate --sync "$window"
    done
    xdotool key Return
    wait_until "[ \"\$(xdotool search --name 'Zebrik crawler tools Uninstall' | wc -l)\" -ge 2 ]" \
        "the uninstaller showed no box while Norvale ran"
    sleep 1
    import -window root "$screenshots/uninstall-while-norvale-runs.png"
    xdotool key Escape
    refused wait "$uninstaller" || fail "the uninstaller did not stop on Cancel"
    [ "$(snapshot)" = "$before" ] ||
        fail "a refused upgrade or uninstall changed the installed tools: $(diff <(echo "$before") <(snapshot))"
    wine taskkill /im Norvale.exe >/dev/null 2>&1
    wait "$norvale"

    # The upgrade goes into the folder the tools were installed in and keeps the user's files.
    local kept_before
    kept_before="$(user_files)"
    wine "$upgrade" /S
    [ ! -e "$local_app_data/Programs/Zebrik" ] || fail "the upgrade installed a second copy"
    [ "$(registered DisplayVersion)" = "$upgrade_version" ] ||
        fail "the upgrade registered version $(registered DisplayVersion)"
    [ "$(registered InstallLocation)" = "$programs_windows" ] ||
        fail "the upgrade registered $(registered InstallLocation)"
    [ "$(user_files)" = "$kept_before" ] || fail "the upgrade changed the user's files"

    wine "$programs/Uninstall.exe" /S
    wait_until "[ ! -f '$programs/Uninstall.exe' ]" "the uninstaller did not finish"
    [ ! -f "$programs/Norvale.exe" ] || fail "the uninstaller left Norvale.exe"
    for kept in "$programs/DataFiles/hash_filename.txt" "$programs/DataFiles/default.hash" \
        "$programs/Crawler.exe" \
        "$seeds/firsturls.txt" "$seeds/firstindex.idx"; do
        [ -f "$kept" ] || fail "the uninstaller removed the user's $kept"
    done
    [ ! -f "$programs/Qt6Core.dll" ] || fail "the uninstaller left Qt6Core.dll"
    [ ! -e "$menu" ] || fail "the uninstaller left the Start-menu entries"
    ! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its entry"
    wineserver -k
}

# Whether the command ended with the installer's status for a refusal.
refused() {
    local status=0
    "$@" || status=$?
    [ "$status" = 2 ]
}

# The installed tools as files, Start-menu entries and their uninstall entry.
snapshot() {
    (cd "$programs" && find . -type f -exec md5sum {} + | sort)
    (cd "$menu" && ls)
    wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r'
}

user_files() {
    (cd "$programs" && md5sum DataFiles/* Crawler.exe)
    (cd "$seeds" && md5sum firsturls.txt firstindex.idx)
}

# A value of the tools' uninstall entry.
registered() {
    wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_SZ *//p"
}

wait_until() {
    for _ in $(seq 120); do
        eval "$1" && return 0
        sleep 0.5
    done
    fail "$2"
}

wait_for_window() {
    wait_until "xdotool search --name '$1' >/dev/null" "no window named $1 appeared"
}

if [ "${5:-}" = --in-session ]; then
    check_in_session
    exit
fi
rm -rf "$WINEPREFIX"
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    "$0" "$installer" "$upgrade" "$crawler" "$screenshots" --in-session
echo "test-windows-install: installed, ran, upgraded and uninstalled; screenshots in $screenshots"
