#!/usr/bin/env bash
# Runs the platform's X11 visibility test on a virtual X display of its own.
# Usage: x11-visibility.sh PLATFORM_TESTS [FILTER [SCREEN]]: another suite's
# display tests run the same way. Exit 77 (skip) without xvfb-run.
set -uo pipefail
tests="$1"
filter="${2:-X11Display.*}"
screen="${3:-640x480x24}"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: xvfb-run is not installed (scripts/install-deps installs xvfb)"
  exit 77
fi

exec xvfb-run --auto-servernum --server-args="-nolisten tcp -screen 0 $screen" \
  env SDL_VIDEODRIVER=x11 HV_TEST_X11_DISPLAY=1 "$tests" --gtest_filter="$filter"
