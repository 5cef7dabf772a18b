#!/usr/bin/env bash
# Renders the tools' icons from their SVG drawings at the hicolor theme's sizes, into
# hicolor/SIZE/apps/, and gathers the Windows sizes of each into one .ico beside its SVG.
# The PNGs and icons are checked in, so that a build needs no SVG renderer; run this again
# after changing a drawing (it needs rsvg-convert, from librsvg2-bin, and ImageMagick).
set -euo pipefail
cd "$(dirname "$0")"

for svg in *.svg; do
    for size in 16 22 24 32 48 64 128 256; do
        mkdir -p "hicolor/${size}x${size}/apps"
        rsvg-convert -w "$size" -h "$size" "$svg" -o "hicolor/${size}x${size}/apps/${svg%.svg}.png"
    done
    convert hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/"${svg%.svg}.png" \
        "${svg%.svg}.ico"
done
