#!/bin/sh
# `brandinggallery wordmarks` follows the desktop's appearance as a host
# application does: the same wordmarks written on a light and on a dark
# desktop are different pictures, the light ones on a light background.
gallery="$1"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
for scheme in light dark; do
  HV_COLOR_SCHEME=$scheme "$gallery" wordmarks --headless --size 160x40 --seconds 0.2 --out "$dir/$scheme" > /dev/null || exit 1
done
for picture in rainbow-wordmark.png collection-wordmark.png aurora-wordmark.png linked-wordmark.png; do
  if cmp -s "$dir/light/$picture" "$dir/dark/$picture"; then
    echo "$picture is the same on a light and a dark desktop"; exit 1
  fi
done
echo "light and dark wordmarks differ"
