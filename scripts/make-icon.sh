#!/usr/bin/env bash
# Renders the application icon from the drawings in res/icon/: res/Tappadoo.ico for the Windows program (16,
# 24, 32, 48, 64, 128 and 256 pixels) and res/icon/hicolor/tappadoo-<size>.png for the Linux desktop's icon
# theme (16, 22, 24, 32, 48, 64, 128 and 256). Both are kept in the repository, so only a change of the
# drawings needs this script and ImageMagick. Both drawings are rendered large with ImageMagick's own SVG
# renderer (the same result on every machine, whatever SVG libraries are installed) and scaled down for each
# size; the bolder small drawing serves 24 pixels and below.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {  # drawing, output: 768 x 768 with a transparent background
    convert -background none -density 288 "MSVG:$1" -depth 8 "$2"
}
render res/icon/Tappadoo.svg "$work/large.png"
render res/icon/Tappadoo-small.svg "$work/small.png"

frame() {  # size: renders that size into $work/<size>.png
    local size=$1 source="$work/large.png"
    [ "$size" -le 24 ] && source="$work/small.png"
    convert "$source" -filter Lanczos -resize "${size}x${size}" -depth 8 -define png:exclude-chunks=date,time \
        "$work/$size.png"
}

frames=()
for size in 16 24 32 48 64 128 256; do
    frame "$size"
    frames+=("$work/$size.png")
done
convert "${frames[@]}" -define png:exclude-chunks=date,time res/Tappadoo.ico
identify res/Tappadoo.ico

mkdir -p res/icon/hicolor
for size in 16 22 24 32 48 64 128 256; do
    [ -f "$work/$size.png" ] || frame "$size"
    cp "$work/$size.png" "res/icon/hicolor/tappadoo-$size.png"
done
identify res/icon/hicolor/*.png
