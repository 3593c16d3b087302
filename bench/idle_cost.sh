#!/usr/bin/env bash
# The helper's cost while idle: resident memory after start-up, and the CPU
# time it uses over IDLE_SECONDS (default 60) with nothing to do.
set -euo pipefail
source "$(dirname "$0")/common.sh"
IDLE_SECONDS=${IDLE_SECONDS:-60}
bench_setup
start_helper
sleep 1

ticks() { awk '{print $14 + $15}' "/proc/$HELPER_PID/stat"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$HELPER_PID/status"; }
HZ=$(getconf CLK_TCK)

echo "resident memory after start: $(rss_kib) KiB"
before=$(ticks)
sleep "$IDLE_SECONDS"
after=$(ticks)
echo "CPU time over ${IDLE_SECONDS}s idle: $(( (after - before) * 1000 / HZ )) ms"
echo "resident memory after idling: $(rss_kib) KiB"
send ComOstrellaBrellowQuitNotification
wait "$HELPER_PID" 2>/dev/null || true
HELPER_PID=
