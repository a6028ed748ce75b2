#!/bin/sh
# Makes the marketing media of a saver built as a sharing prototype, from the
# saver itself: a thumbnail from its own capture entry point and a movie of
# 14.5 seconds of its own headless run, encoded by ffmpeg, with the manifest
# naming them and the product page on the maker's host. Everything is made in
# a scratch folder and moved into Resources/Marketing only when complete.
#
#   make-marketing-media.sh SAVERHOST FFMPEG SAVERS_DIR NAME IDENTIFIER PRODUCT_URL OUTPUT_FOLDER
set -eu
if [ $# -ne 7 ]; then
  echo "usage: $0 SAVERHOST FFMPEG SAVERS_DIR NAME IDENTIFIER PRODUCT_URL OUTPUT_FOLDER" >&2
  exit 64
fi
host=$1 ffmpeg=$2 savers=$3 name=$4 identifier=$5 product=$6 folder=$7

# The manifest is written by hand: refuse anything that would need escaping.
for value in "$identifier" "$product"; do
  case $value in
    *[!A-Za-z0-9.:/_-]*) echo "$0: '$value' holds characters a manifest value may not" >&2; exit 64 ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export HV_GPU_DEVICE="${HV_GPU_DEVICE:-software}"

"$host" capture "$name" --savers "$savers" --width 640 --height 360 --frame 350 --rate 35 --seed 42 \
  --out "$work/Thumbnail.png" > /dev/null
"$host" run "$name" --savers "$savers" --headless --size 640x360 --seconds 14.5 --out "$work/run.png" > /dev/null
"$ffmpeg" -nostdin -hide_banner -loglevel error -y -f apng -i "$work/run.png" -an \
  -c:v libx264 -pix_fmt yuv420p -movflags +faststart "$work/Movie.mp4"
cat > "$work/Manifest.json" <<JSON
{
  "schema": 1,
  "saverIdentifier": "$identifier",
  "productURL": "$product",
  "movie": "Movie.mp4",
  "thumbnail": "Thumbnail.png"
}
JSON

mkdir -p "$folder"
for file in Thumbnail.png Movie.mp4 Manifest.json; do
  mv -f "$work/$file" "$folder/$file"
done
