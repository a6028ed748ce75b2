#!/usr/bin/env bash
# What an options sheet costs while a person leaves it open: on a virtual X
# display of its own, `saverhost options NAME` shows each saver's sheet in a
# window; after SETTLE seconds (5: loading and the first frames) the sheet is
# left alone for SECONDS (20 unless given), one line per saver:
#   idle      the share of one core taken by saverhost and Xvfb together over
#             the idle span (and each apart: host, X),
#   rss       saverhost's resident memory at the end of the span and its peak.
# The sheet is then closed by ending saverhost.
#
# Usage: bench/sheet-idle.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR defaults to ./build)
# Environment: SAVERS="Starfold Beamfan" (the default), SETTLE=5; the
#              variables the sheet reads (HV_GPU_DEVICE, reduce motion) pass on.
set -uo pipefail
seconds="${1:-20}"
build="${2:-build}"
settle="${SETTLE:-5}"
saverhost="$build/Host/saverhost"

for tool in Xvfb "$saverhost"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "sheet-idle: $tool is missing" >&2
    exit 1
  fi
done

source "$(dirname "$0")/../scripts/xvfb-display.sh"
source "$(dirname "$0")/../scripts/process-stats.sh"
open_xvfb_session 1280x800 || exit 1

echo "open options sheet left idle, $seconds s after $settle s (share of one core; HV_GPU_DEVICE=${HV_GPU_DEVICE:-default})"
printf '%-12s %6s %6s %6s %8s %8s\n' saver idle host X rss_MB peak_MB
for saver in ${SAVERS:-Starfold Beamfan}; do
  DISPLAY=":$display" "$saverhost" options "$saver" >"$work/out" 2>"$work/err" &
  host_pid=$!
  sleep "$settle"
  if ! kill -0 "$host_pid" 2>/dev/null; then
    echo "$saver: saverhost ended early: $(tr '\n' ' ' <"$work/err")"
    host_pid=""
    continue
  fi
  host_start=$(cpu_ticks "$host_pid")
  x_start=$(cpu_ticks "$xvfb_pid")
  sleep "$seconds"
  host_used=$(( $(cpu_ticks "$host_pid") - host_start ))
  x_used=$(( $(cpu_ticks "$xvfb_pid") - x_start ))
  rss=$(status_kb "$host_pid" VmRSS)
  peak=$(status_kb "$host_pid" VmHWM)
  kill "$host_pid" 2>/dev/null
  wait "$host_pid" 2>/dev/null
  host_pid=""
  awk -v name="$saver" -v h="$host_used" -v x="$x_used" -v t="$ticks" -v s="$seconds" -v rss="${rss:-0}" -v peak="${peak:-0}" 'BEGIN {
    printf "%-12s %6.3f %6.3f %6.3f %8.1f %8.1f\n", name, (h + x) / t / s, h / t / s, x / t / s, rss / 1024, peak / 1024 }'
done
