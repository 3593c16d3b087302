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
  WORK=$(mktemp -d)
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
  # The pass lock and the helper's state files are the benchmark's own too.
  export XDG_RUNTIME_DIR=$WORK/runtime XDG_CACHE_HOME=$WORK/home/.cache
  TRASH=$XDG_DATA_HOME/Trash/files
  mkdir -p "$TRASH" "$XDG_DATA_HOME/Trash/info" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  mkdir -m700 "$XDG_RUNTIME_DIR"
  trap bench_cleanup EXIT
  DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$WORK/bus.pid")
  DBUS_SESSION_BUS_PID=$(cat "$WORK/bus.pid")
  export DBUS_SESSION_BUS_ADDRESS
}

bench_cleanup() {
  [ -n "${MONITOR_PID:-}" ] && kill "$MONITOR_PID" 2>/dev/null
  [ -n "${HELPER_PID:-}" ] && kill "$HELPER_PID" 2>/dev/null
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
  rm -rf "$WORK"
}

start_monitor() {
  dbus-monitor --session "type='signal',interface='com.ostrella.Brellow'" >"$WORK/signals" 2>/dev/null &
  MONITOR_PID=$!
  sleep 0.3
}

start_helper() {
  "$HELPER" 2>"$WORK/helper.log" &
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
# the goal of 1.10.
# Usage: report_ratio LABEL1 LABEL2 RATIO_LABEL "${times1[*]}" "${times2[*]}"
report_ratio() {
  local first second pairs
  first=$(printf '%s\n' $4 | median)
  second=$(printf '%s\n' $5 | median)
  pairs=$(paste -d' ' <(printf '%s\n' $4) <(printf '%s\n' $5) | awk '{print $1 / $2}' | median)
  printf '%-16s %.3f s (runs: %s)\n' "$1:" "$first" "$4"
  printf '%-16s %.3f s (runs: %s)\n' "$2:" "$second" "$5"
  printf 'ratio %s: %.3f of the medians, %.3f pair by pair (goal: at most 1.10)\n' "$3" \
    "$(calc "$first / $second")" "$pairs"
}

# Dates the Trash's items an hour back, as trashed items usually are: the
# helper leaves alone what changed in the last seconds.
age_trash() {
  find "$TRASH" -mindepth 1 -exec touch -h -d '1 hour ago' {} +
}
