#!/usr/bin/env bash
# Where the command round trip's cost goes, for the helper and the bare Qt
# D-Bus daemon side by side (the set-up of bench/roundtrip_bench.sh): after a
# round not counted, TRIPS trips to each are recorded and shown per trip.
#   MODE=syscalls (default): each daemon's system calls per trip, by thread
#     (main, the bus connection's thread) and name, recorded with strace
#     attached for the counted trips only; the two bus daemons' too.
#   MODE=cpu: each daemon's and each bus daemon's CPU time per trip (the
#     kernel's run time of all its threads; the machine's load slows it too).
#   MODE=instructions: each daemon's instructions per trip (callgrind, which
#     a shared machine's load does not change) and the functions that take
#     most of them, with all they call (TOP, 25); KEEP_DIR keeps the profiles.
# Usage: bench/roundtrip_profile.sh   (MODE, TRIPS, TOP may be set)
set -euo pipefail
source "$(dirname "$0")/common.sh"
MODE=${MODE:-syscalls}
TRIPS=${TRIPS:-2000}
TOP=${TOP:-25}
source "$(dirname "$0")/roundtrip_common.sh"

TRACERS=()
stop_tracers() {
  local pid
  for pid in "${TRACERS[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
  for pid in "${TRACERS[@]}"; do wait "$pid" 2>/dev/null || true; done
  TRACERS=()
}

# Each thread's calls of the trace FILE (strace -f) per trip, by name.
syscalls_per_trip() {
  awk -v trips="$TRIPS" -v main="$2" '
    { tid = $1; call = $2 }
    call ~ /^<\.\.\./ { next }
    { sub(/\(.*/, "", call) }
    call !~ /^[a-z_0-9]+$/ { next }
    { who = tid == main ? "main" : "thread " tid; count[who " " call]++; total[who]++; all++ }
    END {
      printf "  %-30s %6.2f\n", "all threads", all / trips
      for (w in total) {
        printf "  %-30s %6.2f\n", w, total[w] / trips
        for (k in count)
          if (index(k, w " ") == 1 && count[k] / trips >= 0.005)
            printf "    %-28s %6.2f\n", substr(k, length(w) + 2), count[k] / trips
      }
    }' "$1"
}

bench_setup
if [ "$MODE" = syscalls ]; then
  roundtrip_setup
  "$CLIENT" "$TRIPS" "$HELPER_BUS" "$REFERENCE_BUS" >/dev/null
  HELPER_BUS_PID=$DBUS_SESSION_BUS_PID
  for who in HELPER REFERENCE HELPER_BUS REFERENCE_BUS; do
    pid_var=${who}_PID
    strace -f -qq -o "$WORK/$who.trace" -p "${!pid_var}" &
    TRACERS+=($!)
  done
  sleep 1
  "$CLIENT" "$TRIPS" "$HELPER_BUS" "$REFERENCE_BUS" >/dev/null
  stop_tracers
  echo "system calls per trip, $TRIPS trips to each (strace attached for these only)"
  for who in HELPER REFERENCE HELPER_BUS REFERENCE_BUS; do
    pid_var=${who}_PID
    echo "== $who (pid ${!pid_var})"
    syscalls_per_trip "$WORK/$who.trace" "${!pid_var}"
  done
  exit 0
fi

# The nanoseconds that all threads of PID have run.
run_ns() {
  cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {printf "%d", sum}'
}

if [ "$MODE" = cpu ]; then
  roundtrip_setup
  "$CLIENT" "$TRIPS" "$HELPER_BUS" "$REFERENCE_BUS" >/dev/null
  HELPER_BUS_PID=$DBUS_SESSION_BUS_PID
  declare -A before
  for who in HELPER REFERENCE HELPER_BUS REFERENCE_BUS; do
    pid_var=${who}_PID
    before[$who]=$(run_ns "${!pid_var}")
  done
  "$CLIENT" "$TRIPS" "$HELPER_BUS" "$REFERENCE_BUS" >/dev/null
  echo "CPU time per trip, $TRIPS trips to each"
  for who in HELPER REFERENCE HELPER_BUS REFERENCE_BUS; do
    pid_var=${who}_PID
    printf '  %-14s %6.1f us\n' "$who" "$(calc "($(run_ns "${!pid_var}") - ${before[$who]}) / $TRIPS / 1000")"
  done
  exit 0
fi

[ "$MODE" = instructions ] || { echo "MODE is syscalls, cpu or instructions" >&2; exit 2; }
STARTUP_SECONDS=60
roundtrip_setup valgrind --tool=callgrind --quiet --callgrind-out-file="$WORK/callgrind.%p"
"$CLIENT" "$TRIPS" "$HELPER_BUS" "$REFERENCE_BUS" >/dev/null
callgrind_control -z "$HELPER_PID" >/dev/null 2>&1
callgrind_control -z "$REFERENCE_PID" >/dev/null 2>&1
"$CLIENT" "$TRIPS" "$HELPER_BUS" "$REFERENCE_BUS" >/dev/null
echo "instructions per trip, $TRIPS trips to each (callgrind, counted after a round not counted)"
for who in HELPER REFERENCE; do
  pid_var=${who}_PID
  pid=${!pid_var}
  callgrind_control -d "$pid" >/dev/null 2>&1
  dump=$(ls -t "$WORK/callgrind.$pid".* | head -1)
  if [ -n "${KEEP_DIR:-}" ]; then cp "$dump" "$KEEP_DIR/callgrind.${who,,}"; fi
  total=$(awk '/^summary:|^totals:/ {print $2; exit}' "$dump")
  printf '== %s: %.0f instructions per trip\n' "$who" "$(calc "$total / $TRIPS")"
  # Inclusive counts: a function with all that it calls.
  callgrind_annotate --inclusive=yes --auto=no "$dump" 2>/dev/null | awk -v trips="$TRIPS" -v top="$TOP" '
    /file:function/ { listing = 1; next }
    listing && $1 ~ /^[0-9,]+$/ && shown < top {
      n = $1; gsub(",", "", n); $1 = ""; $2 = ""; sub(/^ +/, "")
      printf "  %8.0f  %s\n", n / trips, substr($0, 1, 110); shown++
    }'
done
