#!/usr/bin/env bash
# Runs the fixture saver in a real window on a virtual X display, grabs the
# screen while it runs, and checks that the saver's bright bars are on it,
# shown by the platform's own window: SDL (a silent saver's only other user)
# is never loaded.
# Usage: window-run.sh SAVERHOST SAVERS_DIR. Exit 77 (skip) without Xvfb.
set -uo pipefail
saverhost="$1"
savers="$2"

source "$(dirname "$0")/../../scripts/xvfb-display.sh"
require_tools Xvfb xwd convert
open_xvfb_session 800x600 || { echo "FAIL: no virtual display"; exit 1; }

DISPLAY=":$display" "$saverhost" run Fixture --savers "$savers" --window --seconds 4 >"$work/host.out" 2>"$work/host.err" &
host_pid=$!

# The window covers 800x450 of the 800x600 screen; the fixture's bars are
# bright, so the screen's mean brightness is far above black's.
seen=""
sdl=""
for _ in $(seq 12); do
  sleep 0.25
  grep -q 'libSDL2' "/proc/$host_pid/maps" 2>/dev/null && sdl=yes
  if xwd -root -silent -display ":$display" 2>/dev/null | convert xwd:- "png:$work/screen.png" 2>/dev/null; then
    mean=$(convert "$work/screen.png" -format '%[fx:mean]' info:)
    if awk -v m="$mean" 'BEGIN { exit !(m > 0.25) }'; then
      seen="$mean"
      break
    fi
  fi
done

wait "$host_pid"
status=$?
host_pid=""
if [ "$status" -ne 0 ]; then
  echo "FAIL: saverhost exited with $status"; cat "$work/host.err"; exit 1
fi
if [ -n "$sdl" ]; then
  echo "FAIL: the saver's window on an X server loaded SDL"; exit 1
fi
if [ -z "$seen" ]; then
  echo "FAIL: the saver's pixels never appeared on the screen (last mean ${mean:-none})"; exit 1
fi
echo "saverhost showed the fixture (screen mean $seen): $(cat "$work/host.out")"
