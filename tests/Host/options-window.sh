#!/usr/bin/env bash
# Shows a saver's options sheet in a real window on a virtual X display and
# drives it as a person does, through the window system: a click on About…
# brings the about sheet into the window (which takes the sheet's size),
# Return closes the about sheet alone, and Escape closes the options sheet,
# which ends the run.
# Usage: options-window.sh SAVERHOST SAVER. Exit 77 (skip) without Xvfb or xdotool.
set -uo pipefail
saverhost="$1"
saver="$2"

source "$(dirname "$0")/../../scripts/xvfb-display.sh"
require_tools Xvfb xdotool
open_xvfb_session 1024x768 || { echo "FAIL: no virtual display"; exit 1; }
export DISPLAY=":$display"

XDG_CONFIG_HOME="$work/config" "$saverhost" options "$saver" --window >"$work/host.out" 2>"$work/host.err" &
host_pid=$!

fail() {
  echo "FAIL: $1"
  cat "$work/host.err"
  exit 1
}

window=""
for _ in $(seq 300); do
  window="$(xdotool search --pid "$host_pid" 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the options window never appeared"

size() { xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry:/ { print $2 }'; }
wait_for_size() {
  for _ in $(seq 300); do
    [ "$(size)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

wait_for_size 560x440 || fail "the options window is $(size), not the sheet's 560x440"
xdotool windowfocus --sync "$window"
# About… sits at the leading end of the button row, 365 points below the top.
sleep 1
xdotool mousemove --window "$window" 148 365 click 1
wait_for_size 560x590 || fail "a click on About… did not bring the about sheet into the window ($(size))"
xdotool key Return
wait_for_size 560x440 || fail "Return did not take the about sheet away alone ($(size))"
kill -0 "$host_pid" 2>/dev/null || fail "Return closed the options sheet with the about sheet"
xdotool key Escape

for _ in $(seq 100); do
  kill -0 "$host_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$host_pid"
status=$?
host_pid=""
[ "$status" -eq 0 ] || fail "saverhost exited with $status"
grep -q "the options sheet was closed" "$work/host.out" || fail "Escape did not close the options sheet: $(cat "$work/host.out")"
echo "saverhost took a click on About…, Return and Escape through its window"
