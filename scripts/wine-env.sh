# Sourced by the scripts that run Windows programs under wine: a prefix of the project's
# own, quiet, with the cross compiler's runtime DLLs on the search path, and one wine
# server kept alive for the whole run so that each program starts in a fraction of a
# second. `stop_wine_server` ends it; it never ends on its own.

export WINEPREFIX="${WINEPREFIX:-$PWD/build/windows/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: nothing here needs them, and wine would try to install them.
export WINEDLLOVERRIDES="mscoree=;mshtml="

mingw_runtime_folders() {
    local libstdcxx
    libstdcxx="$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)"
    printf 'Z:%s;Z:%s' "$(dirname "$(readlink -f "$libstdcxx")")" /usr/x86_64-w64-mingw32/lib |
        tr / '\\'
}
export WINEPATH
WINEPATH="$(mingw_runtime_folders)"

start_wine_server() {
    mkdir -p "$WINEPREFIX"
    # The server inherits the caller's streams and would hold a captured output open.
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

stop_wine_server() {
    wineserver -k >/dev/null 2>&1 || true
}
