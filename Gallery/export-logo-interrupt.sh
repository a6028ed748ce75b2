#!/bin/sh
# Ctrl-C during `brandinggallery export-logo`: the export stops between
# frames, the program exits with 130, the earlier file at the destination is
# unchanged and no partial file is left beside it.
gallery="$1"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
printf earlier > "$dir/logo.png"
"$gallery" export-logo --size 1440x400 --seconds 8 --out "$dir/logo.png" 2> "$dir/err" &
pid=$!
# The partial file appears once the export is under way.
tries=0
while [ $tries -lt 1200 ] && ! ls -A "$dir" | grep -q partial; do
  sleep 0.05
  tries=$((tries + 1))
done
kill -INT "$pid"
wait "$pid"
status=$?
if [ "$status" -ne 130 ]; then
  echo "exit status $status"; cat "$dir/err"; exit 1
fi
if [ "$(cat "$dir/logo.png")" != earlier ]; then
  echo "the destination changed"; exit 1
fi
left=$(ls -A "$dir" | grep -v -x -e err -e logo.png)
if [ -n "$left" ]; then
  echo "left behind: $left"; exit 1
fi
tr '\r' '\n' < "$dir/err" | tail -1
echo "cancelled cleanly"
