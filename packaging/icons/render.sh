#!/usr/bin/env bash
# Renders the icon's PNG sizes and the Windows .ico from quillon470.svg, the
# only drawing. The renders are committed, so that neither the build nor the
# Windows cross-build needs an image tool; quillon470.svg.sha256 records which
# drawing they come from, and a test fails when the drawing changed since.
# Run after every change to the SVG (Debian: librsvg2-bin, icoutils).
set -euo pipefail
cd "$(dirname "$0")"

SIZES=(16 32 48 64 128 256)
mkdir -p png
for size in "${SIZES[@]}"; do
  rsvg-convert --width "$size" --height "$size" quillon470.svg --output "png/quillon470-$size.png"
done
# Windows shows 16..48 as bitmaps and takes 256 as a PNG inside the .ico (-r).
icotool --create --output quillon470.ico \
  png/quillon470-16.png png/quillon470-32.png png/quillon470-48.png \
  png/quillon470-64.png png/quillon470-128.png --raw=png/quillon470-256.png
sha256sum quillon470.svg > quillon470.svg.sha256
echo "rendered ${SIZES[*]} and quillon470.ico"
