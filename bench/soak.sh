#!/usr/bin/env bash
# Long runs: each built saver runs headless in saverhost for a long stretch of
# its own (scripted) time while this samples the host's resident memory
# (VmRSS in /proc/PID/status). A saver runs for hours, so its memory must
# level off: the aim is less than 1 MB of growth over ten minutes at 640x360.
#
#   bench/soak.sh [BUILD]                      (default: build)
#
# Settings (environment):
#   SOAK_SECONDS  the saver's seconds per run (default 600)
#   SOAK_SIZE     view size (default 640x360)
#   SOAK_SAVERS   names of the savers to run (default: every one saverhost lists)
#   SOAK_WARMUP   wall seconds before the starting sample (default 3), so that
#                 loading, caches and the first frames are not counted as growth
#   SOAK_LIMIT_KB growth counted as too much (default 1024)
#
# Prints one line per saver: resident memory at the starting sample, at the
# last sample, their difference, the peak (VmHWM) and the wall time; the
# animated PNG each run writes is deleted. Exits 1 when any saver grew beyond
# the limit or failed.
set -uo pipefail

build="$(cd "${1:-build}" && pwd)"
host="$build/Host/saverhost"
seconds="${SOAK_SECONDS:-600}"
size="${SOAK_SIZE:-640x360}"
warmup="${SOAK_WARMUP:-3}"
limit="${SOAK_LIMIT_KB:-1024}"

if [ ! -x "$host" ]; then
  echo "soak: no saverhost in $build (build it first)" >&2
  exit 2
fi
savers="${SOAK_SAVERS:-$("$host" list | awk 'NF { print $1 }')}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

status_kb() { # PID FIELD: the field's value in kB, empty once the process is gone
  sed -n "s/^$2:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$1/status" 2>/dev/null
}

printf '%-12s %10s %10s %10s %10s %8s  %s\n' saver start_kB end_kB growth_kB peak_kB wall_s verdict
failures=0
for saver in $savers; do
  out="$scratch/$saver.png"
  began=$(date +%s.%N)
  "$host" run "$saver" --headless --size "$size" --seconds "$seconds" --out "$out" >"$scratch/$saver.log" 2>&1 &
  pid=$!
  start="" last="" peak=""
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(status_kb "$pid" VmRSS)
    hwm=$(status_kb "$pid" VmHWM)
    now=$(date +%s.%N)
    if [ -n "$rss" ]; then
      if [ -z "$start" ] && awk -v a="$now" -v b="$began" -v w="$warmup" 'BEGIN { exit !(a - b >= w) }'; then
        start=$rss
      fi
      last=$rss
      [ -n "$hwm" ] && peak=$hwm
    fi
    sleep 0.2
  done
  wait "$pid"
  code=$?
  wall=$(awk -v a="$(date +%s.%N)" -v b="$began" 'BEGIN { printf "%.1f", a - b }')
  if [ "$code" -ne 0 ]; then
    printf '%-12s %10s %10s %10s %10s %8s  %s\n' "$saver" - - - - "$wall" "FAILED (status $code)"
    tail -n 5 "$scratch/$saver.log"
    failures=$((failures + 1))
  elif [ -z "$start" ]; then
    printf '%-12s %10s %10s %10s %10s %8s  %s\n' "$saver" - "${last:--}" - "${peak:--}" "$wall" "too short to sample (raise SOAK_SECONDS or lower SOAK_WARMUP)"
  else
    growth=$((last - start))
    verdict="ok"
    if [ "$growth" -gt "$limit" ]; then
      verdict="GROWS"
      failures=$((failures + 1))
    fi
    printf '%-12s %10s %10s %10s %10s %8s  %s\n' "$saver" "$start" "$last" "$growth" "$peak" "$wall" "$verdict"
  fi
  rm -f "$out"
done
[ "$failures" -eq 0 ]
