#!/usr/bin/env bash
# What running each built saver in a window costs: on a virtual X display of
# its own at 1920×1080, every saver `saverhost list` names runs in a window of
# that size for SECONDS (20 unless given), and one line per saver shows
#   cpu   the share of one core taken by saverhost and Xvfb together (and
#         each apart: host, X),
#   rss   saverhost's peak resident memory,
#   fps   the frames presented per second, beside the rate the saver asks for.
#
# Usage: bench/window-cost.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR defaults to ./build)
# Environment: SIZE=WxH (1920x1080), SAVERS="Starfold Kissring" to run only some.
set -uo pipefail
seconds="${1:-20}"
build="${2:-build}"
size="${SIZE:-1920x1080}"
saverhost="$build/Host/saverhost"

for tool in Xvfb "$saverhost"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window-cost: $tool is missing" >&2
    exit 1
  fi
done

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../scripts/xvfb-display.sh"
start_xvfb "$size" "$work/xvfb.log" || exit 1

ticks=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks (fields 14 and 15 of its stat).
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
now() { date +%s.%N; }

# Older builds have no --stats; their closing line still counts the frames.
stats=""
"$saverhost" --help 2>&1 | grep -q -- --stats && stats="--stats"

savers="${SAVERS:-$("$saverhost" list | cut -f1)}"
printf '%-12s %6s %6s %6s %8s %8s %6s\n' saver cpu host X rss_MB fps rate
for saver in $savers; do
  xvfb_before=$(cpu_ticks "$xvfb_pid")
  start=$(now)
  DISPLAY=":$display" "$saverhost" run "$saver" --window --size "$size" --seconds "$seconds" $stats \
    >"$work/out" 2>"$work/err" &
  pid=$!
  peak=0
  host_ticks=0
  # Sample until the process is gone; the last sample before exit stands.
  while kill -0 "$pid" 2>/dev/null; do
    if [ -r "/proc/$pid/status" ]; then
      hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
      [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
      t=$(cpu_ticks "$pid")
      [ "${t:-0}" -gt "$host_ticks" ] && host_ticks=$t
    fi
    sleep 0.2
  done
  wait "$pid"
  status=$?
  elapsed=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
  xvfb_ticks=$(( $(cpu_ticks "$xvfb_pid") - xvfb_before ))
  if [ "$status" -ne 0 ]; then
    echo "$saver: saverhost exited with $status: $(tr '\n' ' ' <"$work/err")"
    continue
  fi
  # --stats prints: saverhost: stats frames=N seconds=S rate=R
  frames=$(sed -n 's/.*stats frames=\([0-9]*\).*/\1/p' "$work/out")
  run_seconds=$(sed -n 's/.*stats .*seconds=\([0-9.]*\).*/\1/p' "$work/out")
  rate=$(sed -n 's/.*stats .*rate=\([0-9.]*\).*/\1/p' "$work/out")
  if [ -z "$frames" ]; then
    frames=$(sed -n 's/.*showed \([0-9]*\) frames.*/\1/p' "$work/out")
    run_seconds=$seconds
  fi
  awk -v name="$saver" -v h="$host_ticks" -v x="$xvfb_ticks" -v tck="$ticks" -v el="$elapsed" -v kb="$peak" \
      -v f="${frames:-0}" -v s="${run_seconds:-0}" -v r="${rate:-?}" \
    'BEGIN { printf "%-12s %6.3f %6.3f %6.3f %8.1f %8.1f %6s\n", name, (h + x) / tck / el, h / tck / el, x / tck / el, kb / 1024, (s > 0 ? f / s : 0), r }'
done
