#!/usr/bin/env bash
# Lays out the browser's data next to its executable, BUILD_DIR/ombrasco/Ombrasco:
# DataFiles/ with a sample archive and the settings file naming it. Prints the folder to
# start the browser in, and nothing else, on standard output.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
scripts="$(cd "$(dirname "$0")/.." && pwd)"
program_dir="$1/ombrasco"
data_dir="$program_dir/DataFiles"

mkdir -p "$data_dir"
python3 "$scripts/make-sample-archive.py" "$data_dir/sample.hash" --records 40 \
    --table-id "URL_HASH_TABLE crawl 2007"
printf 'sample.hash\r\n' > "$data_dir/hash_filename.txt"
echo "$program_dir"
