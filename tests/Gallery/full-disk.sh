#!/bin/sh
# Every gallery command that writes an animated PNG, on a disk that fills up
# under it: a file-size limit (RLIMIT_FSIZE, no privileges needed) and, where
# a user namespace may mount one, a tiny tmpfs. Each run must stop at once
# (long before its 86400 seconds), say why, exit 1, and leave neither the
# file nor a partial file behind.
gallery="$1"
root=$(mktemp -d) || exit 1
trap 'rm -rf "$root"' EXIT
failures=0

# One command under one kind of full disk: limit (file-size limit) or tmpfs.
# $1 kind, $2 name, $3 the animated file that must not exist, then the
# command's arguments with @DIR@ for the folder written into.
check() {
  kind=$1 name=$2 lost=$3
  shift 3
  dir="$root/$kind-$name"
  mkdir -p "$dir"
  args=$(printf '%s\n' "$@" | sed "s|@DIR@|$dir|g")
  # The arguments have no spaces: word splitting rebuilds them.
  # shellcheck disable=SC2086
  case $kind in
    limit)
      # 64 blocks of 512 bytes: room for a still picture, not for a long run.
      reason="File too large"
      timeout 240 sh -c 'trap "" XFSZ; ulimit -f 64; exec "$@"' sh "$gallery" $args > "$dir.out" 2> "$dir.err" ;;
    tmpfs)
      reason="No space left on device"
      timeout 240 unshare -rm sh -c 'mount -t tmpfs -o size=96k none "$1" && shift && exec "$@"' sh "$dir" "$gallery" $args > "$dir.out" 2> "$dir.err" ;;
  esac
  status=$?
  problem=""
  if [ "$status" -eq 124 ]; then
    problem="did not stop"
  elif [ "$status" -ne 1 ]; then
    problem="exit status $status"
  elif ! grep -q "$reason" "$dir.err"; then
    problem="no reason given"
  elif [ -e "$dir/$lost" ]; then
    problem="$lost was left"
  elif find "$dir" -name '*partial*' | grep -q .; then
    problem="a partial file was left: $(find "$dir" -name '*partial*')"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $kind $name: $problem"; cat "$dir.err"
    failures=$((failures + 1))
  else
    echo "ok   $kind $name: $(grep "$reason" "$dir.err" | head -1)"
  fi
}

kinds=limit
if unshare -rm true 2>/dev/null; then
  kinds="limit tmpfs"
else
  echo "no user namespace here: the tmpfs cases are left out"
fi
for kind in $kinds; do
  check "$kind" water water.png water --headless --seconds 86400 --size 96x64 --out @DIR@/water.png
  check "$kind" skins auroraRainbowDark.png skins --headless --seconds 86400 --size 96x64 --out @DIR@
  check "$kind" wordmarks aurora-wordmark-animated.png wordmarks --headless --seconds 86400 --size 160x48 --out @DIR@
  check "$kind" burst burst.png about --headless --burst radial --seconds 86400 --size 640x400 --out @DIR@/burst.png
  check "$kind" export-logo logo.png export-logo --size 512x128 --seconds 60 --out @DIR@/logo.png
done
echo "$failures failed"
[ "$failures" -eq 0 ]
