#!/usr/bin/env bash
# Start-up of brellow-settings: the time from starting it to "Helper is Ready"
# in its status line (read through the accessibility bus, as a screen reader
# sees it), and its resident memory then, beside a bare Qt Widgets window
# measured the same way in the same run (time to its one line of text).
# Each run has a fresh home. The window is timed starting its own helper and
# finding one already running; the helper's start-up alone is timed too. The
# runs alternate. Prints the ratios and their goals.
# Usage: bench/settings_start.sh [RUNS]
# BASELINE: another build's brellow-settings (its helper in ../libexec/brellow),
# timed in the same runs, for a before-and-after comparison.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${1:-7}
# SETTINGS: another build's brellow-settings, with its helper in ../libexec/brellow.
SETTINGS=${SETTINGS:-$ROOT/build/bin/brellow-settings}
HELPER=$(dirname "$SETTINGS")/../libexec/brellow/brellowd
[ -x "$SETTINGS" ] || { echo "build Brellow first (scripts/build.sh)" >&2; exit 1; }
BASELINE_ARGS=()
if [ -n "${BASELINE:-}" ]; then
  [ -x "$BASELINE" ] || { echo "no program at BASELINE=$BASELINE" >&2; exit 1; }
  BASELINE_ARGS=("$(realpath "$BASELINE")" "$(realpath "$(dirname "$BASELINE")/../libexec/brellow/brellowd")")
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -fPIC "$ROOT/bench/bare_window.cpp" -o "$WORK/bare-window" \
  $(pkg-config --cflags --libs Qt6Widgets)

mkdir -m700 "$WORK/runtime"
export XDG_RUNTIME_DIR=$WORK/runtime BENCH_WORK=$WORK
unset DBUS_SESSION_BUS_ADDRESS
# A PID namespace of its own: the window must start its own helper, not find
# one of the machine's other sessions.
"$ROOT/tests/support/own-pid-namespace.sh" \
  xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
  dbus-run-session -- /usr/bin/python3 "$ROOT/bench/settings_start.py" "$RUNS" "$SETTINGS" "$WORK/bare-window" \
  "$HELPER" "${BASELINE_ARGS[@]}" \
  2> >(grep -v '^dbus-daemon\[' >&2)
