#!/usr/bin/env bash
# Lays out a folder to start Norvale in and prints its path, and nothing else, on stdout:
# a starting seed list "firsturls.txt" of a few addresses (only when there is none, so the
# list kept in an earlier run stays), and "demo-list.txt", a list of a few hundred addresses
# with duplicates, blanks and long paths, to type into the import box.
# Usage: scripts/demo/norvale.sh BUILD_DIR
set -euo pipefail

folder="${1:?usage: $0 BUILD_DIR}/demo/norvale"
mkdir -p "$folder"

python3 - "$folder" <<'PY'
import random, struct, sys, os

folder = sys.argv[1]
random.seed(7)
hosts = ["www.comune.torino.it", "www.unibo.it", "repubblica.it", "www.ansa.it",
         "it.wikipedia.org", "www.corriere.it", "www.polimi.it", "www.lastampa.it",
         "www.rai.it", "www.beniculturali.it", "www.trenitalia.com", "www.istat.it",
         "news.ycombinator.com", "www.example.org", "archive.org", "www.gazzetta.it"]
paths = ["", "/", "/index.html", "/notizie/", "/notizie/cronaca/oggi.html", "/eventi/2026/",
         "/wiki/Torino", "/ricerca?q=crawler", "/sport/calcio/serie-a/", "/contatti"]
lines = []
for _ in range(320):
    scheme = random.choice(["", "", "http://", "https://"])
    line = scheme + random.choice(hosts) + random.choice(paths)
    if random.random() < 0.1:
        line = "  " + line + " \t"
    lines.append(line)
lines += ["", "   ", "www.unibo.it", "www.unibo.it"]
with open(os.path.join(folder, "demo-list.txt"), "wb") as out:
    out.write("\r\n".join(lines).encode("latin-1") + b"\r\n")

seeds = ["www.ansa.it", "www.istat.it", "www.unibo.it/", "www.rai.it"]
if os.path.exists(os.path.join(folder, "firsturls.txt")):
    sys.exit(0)
with open(os.path.join(folder, "firsturls.txt"), "wb") as out:
    for seed in seeds:
        out.write(seed.encode("latin-1").ljust(254, b"\0") + b"\r\n")
with open(os.path.join(folder, "firstindex.idx"), "wb") as out:
    for number in range(1, len(seeds) + 1):
        out.write(struct.pack("<i", number))
PY

echo "$folder"
