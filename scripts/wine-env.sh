# Sourced by the scripts that run Windows programs under wine, after `kit` is set to the Qt
# kit's folder (scripts/build-windows-kit.sh): a prefix of the project's own, quiet, with
# the kit's DLLs (Qt, QScintilla and the cross compiler's runtime) on the search path, the
# fonts the windows ask for, and one wine server kept alive for the whole run so that each
# program starts in a fraction of a second. `stop_wine_server` ends it; it never ends on
# its own.

export WINEPREFIX="${WINEPREFIX:-$PWD/build/windows/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: nothing here needs them, and wine would try to install them.
export WINEDLLOVERRIDES="mscoree=;mshtml="

windows_path() {
    printf 'Z:%s' "$1" | tr / '\\'
}
export WINEPATH
WINEPATH="$(windows_path "$kit/bin")"

# Qt's offscreen platform reads fonts from one folder only: the faces the windows ask for
# (Liberation Sans has Arial's metrics) and DejaVu for everything else.
font_folder="$PWD/build/windows/fonts"
mkdir -p "$font_folder"
ln -sf /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf "$font_folder/"

start_wine_server() {
    mkdir -p "$WINEPREFIX"
    # The tests of Windows' own platform make real windows, which need a display driver:
    # wine's null one needs no display. A server's desktop keeps the driver it started with.
    if ! grep -qs '^"Graphics"="null"' "$WINEPREFIX/user.reg"; then
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
        wineserver -w
    fi
    # The server inherits the caller's streams and would hold a captured output open.
    wineserver -p </dev/null >/dev/null 2>&1
    # Variables whose names begin with QT_ do not reach the programs from here; the
    # prefix's environment gives them to every program it starts.
    wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "$(windows_path "$font_folder")" /f \
        </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f </dev/null >/dev/null 2>&1
    # The kit's plugins wherever the kit lies, not where it was built.
    wine reg add 'HKCU\Environment' /v QT_PLUGIN_PATH /d "$(windows_path "$kit/plugins")" /f \
        </dev/null >/dev/null 2>&1
}

stop_wine_server() {
    wineserver -k >/dev/null 2>&1 || true
}
