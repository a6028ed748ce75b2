#!/usr/bin/env bash
# Every saver the host lists loads and draws as a person runs it: the build
# tree's saverhost with nothing on the library path. For each name
# `saverhost list` gives (read now, so a saver added or left behind is seen):
#   probe    the snapshot and the status both report the ready state;
#   run      a one-second headless run writes an animated PNG of its frames;
#   capture  a late frame is captured into a PNG;
# and no standard error holds "HVSaver failure" or a line of ALSA's own.
# Savers are checked JOBS at a time.
#
# Usage: every-saver-loads.sh SAVERHOST [JOBS]   (JOBS defaults to 2)
set -uo pipefail

if [ "${1:-}" = --one ]; then
  # One saver: every problem is one line on standard output.
  saverhost="$2" name="$3" dir="$4"
  mkdir -p "$dir"
  cd "$dir" || exit 1
  problem() { echo "$name: $*" | tr '\n' ' '; echo; }
  is_png() { [ "$(head -c 8 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; }

  "$saverhost" probe "$name" --size 320x180 >probe.json 2>probe.err
  status=$?
  [ "$status" -eq 0 ] || problem "probe exited with $status: $(head -c 400 probe.err)"
  ready=$(grep -c '"state": "ready"' probe.json)
  [ "$ready" -eq 2 ] || problem "probe does not report the ready state twice: $(grep '"state"\|"reason"' probe.json | tr -s ' \n' ' ')"

  "$saverhost" run "$name" --headless --seconds 1 --size 320x180 --stats --out run.png >run.out 2>run.err
  status=$?
  [ "$status" -eq 0 ] || problem "run exited with $status: $(head -c 400 run.err)"
  frames=$(sed -n 's/^saverhost: stats frames=\([0-9]*\) .*/\1/p' run.out)
  [ "${frames:-0}" -ge 2 ] || problem "run showed ${frames:-no} frames: $(cat run.out)"
  if ! is_png run.png || ! grep -q acTL run.png; then
    problem "run wrote no animated PNG"
  fi

  "$saverhost" capture "$name" --width 320 --height 180 --frame 600 --rate 30 --seed 7 --out late.png >capture.out 2>capture.err
  status=$?
  [ "$status" -eq 0 ] || problem "capture of frame 600 exited with $status: $(head -c 400 capture.err) $(head -c 400 capture.out)"
  is_png late.png || problem "capture wrote no PNG"

  for log in probe.err run.err capture.err; do
    failure=$(grep -m1 'HVSaver failure' "$log") && problem "${log%.err} logged: $failure"
    alsa=$(grep -m1 '^ALSA lib' "$log") && problem "${log%.err} let ALSA write its own line: $alsa"
  done
  exit 0
fi

saverhost="$1"
jobs="${2:-2}"
# As a person runs it: nothing on the library path, the build's own savers
# folder, no display; settings go to a folder of the test's.
unset LD_LIBRARY_PATH HV_SAVERS_DIR DISPLAY WAYLAND_DISPLAY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

if ! "$saverhost" list >"$work/list" 2>"$work/list.err"; then
  echo "FAIL: saverhost list: $(cat "$work/list.err")"
  exit 1
fi
cut -f1 "$work/list" >"$work/names"
count=$(wc -l <"$work/names")
if [ "$count" -eq 0 ]; then
  echo "FAIL: saverhost list names no saver"
  exit 1
fi

xargs -P "$jobs" -I{} "$0" --one "$saverhost" {} "$work/savers/{}" <"$work/names" >"$work/problems"
if [ -s "$work/problems" ]; then
  echo "FAIL: $(cut -d: -f1 "$work/problems" | sort -u | wc -l) of $count savers:"
  cat "$work/problems"
  exit 1
fi
echo "all $count savers listed load, run, capture and probe ready: $(tr '\n' ' ' <"$work/names")"
