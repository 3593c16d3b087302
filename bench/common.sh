# Shared by the benchmarks: a temporary home, a private session bus, and the
# helper started on it. Source it; call bench_setup first.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The benchmarks run passes: they must see only their own Trash.
source "$ROOT/tests/support/private-trash.sh"
brellow_private_trash "$@"
HELPER=${HELPER:-$ROOT/build/libexec/brellow/brellowd}
SEVENZA=${SEVENZA:-$ROOT/build/libexec/brellow/7za}

bench_setup() {
  [ -x "$HELPER" ] || { echo "build Brellow first (scripts/build.sh)" >&2; exit 1; }
  # BENCH_DIR: a folder on the file system to measure (syncs cost nothing on tmpfs).
  WORK=$(mktemp -d -p "${BENCH_DIR:-${TMPDIR:-/tmp}}")
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
  # The pass lock and the helper's state files are the benchmark's own too.
  export XDG_RUNTIME_DIR=$WORK/runtime XDG_CACHE_HOME=$WORK/home/.cache XDG_STATE_HOME=$WORK/home/.local/state
  TRASH=$XDG_DATA_HOME/Trash/files
  mkdir -p "$TRASH" "$XDG_DATA_HOME/Trash/info" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  mkdir -m700 "$XDG_RUNTIME_DIR"
  trap bench_cleanup EXIT
  # Killed or interrupted, the script exits, so that the clean-up runs too.
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$WORK/bus.pid")
  DBUS_SESSION_BUS_PID=$(cat "$WORK/bus.pid")
  export DBUS_SESSION_BUS_ADDRESS
}

# Runs as the EXIT trap, also under set -e: a process that has already ended
# must not stop it before the bus and the temporary folder are gone.
bench_cleanup() {
  local pid
  for pid in "${MONITOR_PID:-}" "${HELPER_PID:-}" "${DBUS_SESSION_BUS_PID:-}"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$WORK"
}

start_monitor() {
  dbus-monitor --session "type='signal',interface='com.ostrella.Brellow'" >"$WORK/signals" 2>/dev/null &
  MONITOR_PID=$!
  sleep 0.3
}

# start_helper [WRAPPER...]: the helper, run under WRAPPER when given (strace).
start_helper() {
  "$@" "$HELPER" 2>"$WORK/helper.log" &
  HELPER_PID=$!
  for _ in $(seq 100); do
    grep -q "Brellow Helper Startup" "$WORK/helper.log" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "the helper did not start" >&2
  exit 1
}

send() {
  dbus-send --session --type=signal /com/ostrella/Brellow "com.ostrella.Brellow.$1" string:com.ostrella.brellow
}

calc() { awk "BEGIN {print $1}"; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Compares two series of seconds measured in turn: prints each one's median
# with its runs, the ratio of the medians (first / second), and the median of
# the ratios pair by pair (steadier when the machine's speed drifts), against
# GOAL (1.10 unless given; "none" prints no goal).
# Usage: report_ratio LABEL1 LABEL2 RATIO_LABEL "${times1[*]}" "${times2[*]}" [GOAL]
report_ratio() {
  local first second pairs
  first=$(printf '%s\n' $4 | median)
  second=$(printf '%s\n' $5 | median)
  pairs=$(paste -d' ' <(printf '%s\n' $4) <(printf '%s\n' $5) | awk '{print $1 / $2}' | median)
  printf '%-16s %.3f s (runs: %s)\n' "$1:" "$first" "$4"
  printf '%-16s %.3f s (runs: %s)\n' "$2:" "$second" "$5"
  local goal=${6:-1.10}
  printf 'ratio %s: %.3f of the medians, %.3f pair by pair' "$3" "$(calc "$first / $second")" "$pairs"
  if [ "$goal" = none ]; then printf '\n'; else printf ' (goal: at most %s)\n' "$goal"; fi
}

# Dates the Trash's items an hour back, as trashed items usually are: the
# helper leaves alone what changed in the last seconds.
age_trash() {
  find "$TRASH" -mindepth 1 -exec touch -h -d '1 hour ago' {} +
}
