# Sourced by scripts that need a virtual X display of their own (the window
# test, the window benchmark). start_xvfb WxH LOG starts Xvfb and waits for it;
# it sets $display and $xvfb_pid and returns 1 (with Xvfb's log on stderr)
# when the display did not come up. open_xvfb_session WxH does the same with a
# scratch directory of its own ($work, holding Xvfb's log), and on exit stops
# the display and the process a script keeps in $host_pid, and removes $work.
#
# Xvfb picks a free display number itself and reports it (-displayfd): a
# number chosen here could be taken by another run (another clone's tests)
# between the choice and Xvfb's start. It never resets when its last client
# goes (-noreset): a test that closes its connections and opens new ones
# would otherwise meet a server in the middle of its reset.
# require_tools TOOL… ends the script with 77 (a skip) when a tool is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
      exit 77
    fi
  done
}

start_xvfb() {
  local size="$1" log="$2"
  local number_file
  number_file="$(mktemp)"
  Xvfb -displayfd 3 -nolisten tcp -noreset -br -screen 0 "${size}x24" 3>"$number_file" >"$log" 2>&1 &
  xvfb_pid=$!
  display=""
  for _ in $(seq 100); do
    display="$(tr -dc 0-9 <"$number_file")"
    if [ -n "$display" ] && [ -e "/tmp/.X11-unix/X$display" ]; then
      rm -f "$number_file"
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  echo "Xvfb did not start${display:+ on :$display}" >&2
  cat "$log" >&2
  return 1
}

open_xvfb_session() {
  work="$(mktemp -d)"
  xvfb_pid=""
  host_pid="${host_pid:-}"
  trap close_xvfb_session EXIT
  start_xvfb "$1" "$work/xvfb.log"
}

close_xvfb_session() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
