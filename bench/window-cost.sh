#!/usr/bin/env bash
# What running each built saver in a window costs: on a virtual X display of
# its own at 1920×1080, every saver `saverhost list` names runs in a window of
# that size for SECONDS (30 unless given). The first seconds of a start hold
# the wordmark entrance (a pause of at most 4 s, then 7 s of animation), so the
# run is measured in two spans, one line per saver:
#   entrance  the share of one core taken by saverhost and Xvfb together from
#             the start to second ENTRANCE_END (11), loading included,
#   steady    the same from second STEADY_FROM (12) to three seconds before
#             the end (and each apart: host, X),
#   rss       saverhost's peak resident memory over the whole run,
#   fps       the frames presented per second over the whole run, beside the
#             rate the saver asks for,
#   ent-std   entrance minus steady: what the entrance and loading add to the
#             saver's own cost (a saver that builds its picture in its first
#             seconds adds that too; Loopbloom, which draws almost nothing,
#             shows the entrance alone).
# Then, when the bench programs are built (build/bench/<Saver>Bench), a second
# table gives each saver's frame cost: the milliseconds of its first
# benchmark (a full-HD frame) beside the black fill of the same frame, as the
# mean of the program's repetitions.
#
# Usage: bench/window-cost.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR defaults to ./build)
# Environment: SIZE=WxH (1920x1080), SAVERS="Starfold Kissring" to run only some,
#              FRAME_COST=0 to leave out the frame-cost table. The entrance's
#              style is drawn at random at each start, and styles cost
#              differently: HV_RANDOM_SEED=N makes runs repeatable (one seed
#              gives every saver the same style). The savers run are those of
#              BUILD_DIR/Savers unless HV_SAVERS_DIR names others: saverhost
#              on its own runs the savers of the tree it was built in, so a
#              copy of a build kept for a before-and-after comparison would
#              otherwise run the current savers.
#              Every saver runs with its own default options, read from an
#              empty settings folder of the run's own: options a person (or a
#              test, or an options sheet run by hand) stored earlier would
#              otherwise decide what is measured (Beamfan at 14 rainbow
#              channels costs four times its default). STORED_OPTIONS=1 runs
#              with the options stored for the user instead.
set -uo pipefail
seconds="${1:-30}"
build="${2:-build}"
size="${SIZE:-1920x1080}"
saverhost="$build/Host/saverhost"
export HV_SAVERS_DIR="${HV_SAVERS_DIR:-$build/Savers}"
entrance_end=11
steady_from=12
steady_to=$(awk -v s="$seconds" -v f="$steady_from" 'BEGIN { t = s - 3; print (t > f + 1 ? t : s) }')

for tool in Xvfb "$saverhost"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window-cost: $tool is missing" >&2
    exit 1
  fi
done

source "$(dirname "$0")/../scripts/xvfb-display.sh"
open_xvfb_session "$size" || exit 1
if [ "${STORED_OPTIONS:-0}" != 1 ]; then
  mkdir -p "$work/config"
  export XDG_CONFIG_HOME="$work/config"
fi

source "$(dirname "$0")/../scripts/process-stats.sh"
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }
reached() { awk -v t="$1" -v mark="$2" 'BEGIN { exit !(t >= mark) }'; }

# Older builds have no --stats; their closing line still counts the frames.
stats=""
"$saverhost" --help 2>&1 | grep -q -- --stats && stats="--stats"

savers="${SAVERS:-$("$saverhost" list | cut -f1)}"
echo "window cost, $size, $seconds s per saver; entrance 0-$entrance_end s, steady $steady_from-$steady_to s (share of one core)"
printf '%-12s %9s %7s %6s %6s %8s %8s %6s %8s\n' saver entrance steady host X rss_MB fps rate ent-std
for saver in $savers; do
  xvfb_start=$(cpu_ticks "$xvfb_pid")
  start=$(now)
  DISPLAY=":$display" "$saverhost" run "$saver" --window --size "$size" --seconds "$seconds" $stats \
    >"$work/out" 2>"$work/err" &
  pid=$!
  peak=0
  host_ticks=0
  # Marks: elapsed seconds, host ticks and X ticks at the end of the entrance
  # and at both ends of the steady span (the first sample at or past each).
  entrance_at="" steady_at="" end_at=""
  while kill -0 "$pid" 2>/dev/null; do
    if [ -r "/proc/$pid/status" ]; then
      hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
      [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
      t=$(cpu_ticks "$pid")
      [ "${t:-0}" -gt "$host_ticks" ] && host_ticks=$t
      elapsed=$(since "$start")
      mark="$elapsed $host_ticks $(( $(cpu_ticks "$xvfb_pid") - xvfb_start ))"
      [ -z "$entrance_at" ] && reached "$elapsed" "$entrance_end" && entrance_at=$mark
      [ -z "$steady_at" ] && reached "$elapsed" "$steady_from" && steady_at=$mark
      [ -z "$end_at" ] && reached "$elapsed" "$steady_to" && end_at=$mark
    fi
    sleep 0.2
  done
  wait "$pid"
  status=$?
  elapsed=$(since "$start")
  xvfb_ticks=$(( $(cpu_ticks "$xvfb_pid") - xvfb_start ))
  [ -z "$end_at" ] && end_at="$elapsed $host_ticks $xvfb_ticks"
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
  awk -v name="$saver" -v tck="$ticks" -v kb="$peak" -v f="${frames:-0}" -v s="${run_seconds:-0}" -v r="${rate:-?}" \
      -v entrance="${entrance_at:-}" -v steady="${steady_at:-}" -v last="$end_at" '
    function share(from, to,   a, b) {
      split(from, a, " "); split(to, b, " ")
      return (b[1] > a[1]) ? ((b[2] - a[2]) + (b[3] - a[3])) / tck / (b[1] - a[1]) : 0
    }
    function part(from, to, i,   a, b) {
      split(from, a, " "); split(to, b, " ")
      return (b[1] > a[1]) ? (b[i] - a[i]) / tck / (b[1] - a[1]) : 0
    }
    BEGIN {
      origin = "0 0 0"
      if (entrance == "") entrance = last
      if (steady == "") steady = entrance
      printf "%-12s %9.3f %7.3f %6.3f %6.3f %8.1f %8.1f %6s %8.3f\n", name, share(origin, entrance), share(steady, last),
        part(steady, last, 2), part(steady, last, 3), kb / 1024, (s > 0 ? f / s : 0), r, share(origin, entrance) - share(steady, last)
    }'
  # A saver that did not load runs as the failsafe, cheaply and at the
  # failsafe's rate, which would read as a cheap saver: say so under its row.
  if grep -q fallbackSelected "$work/err"; then
    echo "  $saver did not load and ran as the failsafe: $(grep -m 1 -o 'reason=[^ ]*' "$work/err")"
  fi
done

# Frame cost from the bench programs: each saver's first benchmark (its
# full-HD frame) beside the black fill.
[ "${FRAME_COST:-1}" = 0 ] && exit 0
# The mean wall time in ms of the first reported line whose name starts with
# $2 (the aggregate line of a repeated benchmark, or its only line).
bench_ms() {
  awk -v name="$2" 'index($1, name) == 1 && ($1 == name || substr($1, length(name) + 1, 1) ~ /[\/_]/) {
    for (i = 2; i < NF; ++i) if ($(i + 1) == "ms") { print $i; exit }
    for (i = 2; i < NF; ++i) if ($(i + 1) == "us") { printf "%.3f\n", $i / 1000; exit }
  }' "$1"
}
printed=""
for saver in $savers; do
  program="$build/bench/${saver}Bench"
  [ -x "$program" ] || continue
  tests=$("$program" --benchmark_list_tests 2>/dev/null)
  first=$(echo "$tests" | grep -vi blackFill | head -n 1)
  fill=$(echo "$tests" | grep -i blackFill | head -n 1)
  first="${first%/repeats:*}"
  fill="${fill%/repeats:*}"
  [ -n "$first" ] || continue
  "$program" --benchmark_filter="^(${first}|${fill:-none})(/repeats:[0-9]+)?\$" --benchmark_min_time=0.2 >"$work/bench" 2>/dev/null || continue
  if [ -z "$printed" ]; then
    echo
    printf '%-12s %10s %10s  %s\n' saver frame_ms fill_ms benchmark
    printed=1
  fi
  printf '%-12s %10s %10s  %s\n' "$saver" "$(bench_ms "$work/bench" "$first")" "$(bench_ms "$work/bench" "${fill:-none}")" "$first"
done
