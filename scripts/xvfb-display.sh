# Sourced by scripts that need a virtual X display of their own (the window
# test, the window benchmark). start_xvfb WxH LOG starts Xvfb on a display
# number nobody uses and waits for it; it sets $display and $xvfb_pid and
# returns 1 (with Xvfb's log on stderr) when the display did not come up.
start_xvfb() {
  local size="$1" log="$2"
  # A display number nobody uses, starting from one derived from our PID.
  display=$(( 100 + $$ % 800 ))
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$(( display + 1 ))
  done
  Xvfb ":$display" -nolisten tcp -br -screen 0 "${size}x24" >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on :$display" >&2
  cat "$log" >&2
  return 1
}
