# Shared by bench/roundtrip_bench.sh and bench/roundtrip_profile.sh: the two
# daemons of the command round trip, each on a session bus of its own. Source
# it after common.sh; call bench_setup, then roundtrip_setup [WRAPPER...] once. Sets HELPER_BUS,
# REFERENCE_BUS, HELPER_PID, REFERENCE_PID (the daemons' own ids, not a
# wrapper's), CLIENT.

cmake --build "$ROOT/build" --target roundtrip_reference roundtrip_client >/dev/null
REFERENCE=${REFERENCE:-$ROOT/build/bench/roundtrip_reference}
CLIENT=$ROOT/build/bench/roundtrip_client
STARTUP_SECONDS=${STARTUP_SECONDS:-5}

REFERENCE_PID='' REFERENCE_BUS_PID=''
stop_reference() {
  local pid
  for pid in "$REFERENCE_PID" "$REFERENCE_BUS_PID"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  bench_cleanup
}

# wait_for_line FILE TEXT: until FILE holds TEXT, at most STARTUP_SECONDS.
wait_for_line() {
  local tries=$((STARTUP_SECONDS * 20))
  for _ in $(seq "$tries"); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# The process named NAME run by PID, or PID itself (a wrapper execs or forks).
daemon_pid() {
  local child
  child=$(pgrep -P "$1" -x "$2" || true)
  echo "${child:-$1}"
}

# roundtrip_setup [WRAPPER...]: both daemons started, each under WRAPPER when
# given (a profiler), and ready.
roundtrip_setup() {
  trap stop_reference EXIT
  # No timed pass may answer in the middle of the trips.
  mkdir -m700 "$XDG_CONFIG_HOME/brellow"
  printf '{"mAutoRunCheckbox": false}\n' >"$XDG_CONFIG_HOME/brellow/com.ostrella.brellow.json"
  chmod 600 "$XDG_CONFIG_HOME/brellow/com.ostrella.brellow.json"
  "$@" "$HELPER" 2>"$WORK/helper.log" &
  HELPER_PID=$!
  wait_for_line "$WORK/helper.log" "Brellow Helper Startup" || { echo "the helper did not start" >&2; exit 1; }
  HELPER_PID=$(daemon_pid "$HELPER_PID" brellowd)
  HELPER_BUS=$DBUS_SESSION_BUS_ADDRESS

  REFERENCE_BUS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$WORK/reference-bus.pid")
  REFERENCE_BUS_PID=$(cat "$WORK/reference-bus.pid")
  DBUS_SESSION_BUS_ADDRESS=$REFERENCE_BUS "$@" "$REFERENCE" 2>"$WORK/reference.log" &
  REFERENCE_PID=$!
  wait_for_line "$WORK/reference.log" ready || { echo "the bare daemon did not start" >&2; exit 1; }
  REFERENCE_PID=$(daemon_pid "$REFERENCE_PID" roundtrip_refer)
}
