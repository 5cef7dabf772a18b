#!/usr/bin/env bash
# A stand-in for the crawler: records how it was started, one line a start, then exits
# (or stays for CRAWLER_SECONDS seconds, to play a long crawl). The log is
# $CRAWLER_LOG, or crawler-starts.log in the directory it was started in.
# Fields, tab-separated: time, working directory, argument count, arguments (each in
# brackets), and where standard input, output and error point. Where $CRAWLER_STYLE_LOG
# names a file, it also writes there the QT_STYLE_OVERRIDE it was given: "unset", or "="
# and the value.
log="${CRAWLER_LOG:-$PWD/crawler-starts.log}"
arguments=""
for argument in "$@"; do
    arguments+="[$argument]"
done
# One write a line, so that crawlers started side by side do not mix their lines.
printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date '+%Y-%m-%dT%H:%M:%S.%N%z')" "$(pwd -P)" "$#" \
    "$arguments" "$(readlink /proc/$$/fd/0)" "$(readlink /proc/$$/fd/1)" \
    "$(readlink /proc/$$/fd/2)" >>"$log"
if [ -n "${CRAWLER_STYLE_LOG:-}" ]; then
    if [ -n "${QT_STYLE_OVERRIDE+set}" ]; then
        printf '=%s' "$QT_STYLE_OVERRIDE" >"$CRAWLER_STYLE_LOG"
    else
        printf unset >"$CRAWLER_STYLE_LOG"
    fi
fi
[ "${CRAWLER_SECONDS:-0}" = 0 ] || sleep "$CRAWLER_SECONDS"
