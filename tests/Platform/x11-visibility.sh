#!/usr/bin/env bash
# Runs the platform's X11 visibility test on a virtual X display of its own.
# Usage: x11-visibility.sh PLATFORM_TESTS [FILTER [SCREEN]]: another suite's
# display tests run the same way (SCREEN is WxH, 640x480 unless given; a
# trailing depth such as x24 is accepted). Exit 77 (skip) without Xvfb.
set -uo pipefail
tests="$1"
filter="${2:-X11Display.*}"
screen="${3:-640x480}"
size="$(echo "$screen" | cut -dx -f1-2)"

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed (scripts/install-deps installs xvfb)"
  exit 77
fi

source "$(dirname "$0")/../../scripts/xvfb-display.sh"
open_xvfb_session "$size" || { echo "FAIL: no virtual display"; exit 1; }

DISPLAY=":$display" HV_TEST_X11_DISPLAY=1 env -u SDL_VIDEODRIVER "$tests" --gtest_filter="$filter"
