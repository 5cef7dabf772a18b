#!/usr/bin/env bash
# Lays out the scheduler's demo in BUILD_DIR: the stand-in crawler as Crawler.exe beside
# the Ticorda executable, and a folder to start the scheduler in, where the crawler's log
# (crawler-starts.log) appears. Prints that folder, and nothing else.
set -euo pipefail

build="${1:?usage: $0 BUILD_DIR}"
scripts="$(cd "$(dirname "$0")/.." && pwd)"

mkdir -p "$build/ticorda"
install -m 755 "$scripts/fake-crawler.sh" "$build/ticorda/Crawler.exe"

workdir="$build/demo/ticorda"
mkdir -p "$workdir"
echo "$workdir"
