#!/usr/bin/env bash
# Draws the contact sheet of the toolbar icons, docs/icons.png: every icon with its number, so an
# author can choose the number to write in a BUTTON setting. Needs ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
args=()
for icon in "$root"/resources/icons/[0-9][0-9].svg; do
  number=$(basename "$icon" .svg)
  args+=(-label "${number#0}" "$icon")
done
montage -density 300 -background white "${args[@]}" -resize 48x48 -tile 10x \
  -geometry 64x64+6+6 -pointsize 3 -font DejaVu-Sans -depth 8 -strip "$root/docs/icons.png"
echo "Wrote $root/docs/icons.png"
