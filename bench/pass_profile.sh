#!/usr/bin/env bash
# Where the helper's own cost per item goes: one pass over ITEMS (3 000)
# one-line files, aged and with their trash info, with every system call of the
# helper and of its children recorded (strace -f). Prints the helper's system
# calls per item by name (what its children do before they start the archiver
# or the removal counts as the helper's; what the archiver does, not), its
# signals on the bus per item, and its CPU time per item.
# ITEMS, TOP (20 names shown), BENCH_DIR (the file system to measure on).
set -euo pipefail; [ -n "${TRACE_SCRIPT:-}" ] && set -x
source "$(dirname "$0")/common.sh"
ITEMS=${ITEMS:-3000}
TOP=${TOP:-20}
bench_setup
HZ=$(getconf CLK_TCK)

for i in $(seq "$ITEMS"); do
  printf 'item %s\n' "$i" >"$TRASH/item $i.txt"
  printf '[Trash Info]\nPath=/home/user/item %s.txt\nDeletionDate=2026-01-01T00:00:00\n' "$i" \
    >"$XDG_DATA_HOME/Trash/info/item $i.txt.trashinfo"
done
find "$XDG_DATA_HOME/Trash" -mindepth 1 -exec touch -h -d '1 hour ago' {} +
sync

start_monitor
start_helper strace -f -qq -o "$WORK/trace" -e 'trace=!futex'
sleep 1
# The process started is strace; the helper is its child.
TRACER_PID=$HELPER_PID
HELPER_PID=$(pgrep -P "$TRACER_PID" -x brellowd)
helper_ticks() { awk '{print $14 + $15}' "/proc/$HELPER_PID/stat"; }
ticks=$(helper_ticks)
before=$(grep -c '^   string "READY"' "$WORK/signals" || true)
signals_before=$(grep -c '^signal ' "$WORK/signals" || true)
send ComOstrellaBrellowCompactNowNotification
until [ "$(grep -c '^   string "READY"' "$WORK/signals" || true)" -gt "$before" ]; do
  kill -0 "$HELPER_PID" 2>/dev/null || { echo "the helper ended during the pass" >&2; exit 1; }
  sleep 0.2
done
cpu_ms=$(( ($(helper_ticks) - ticks) * 1000 / HZ ))
signals=$(( $(grep -c '^signal ' "$WORK/signals") - signals_before ))
left=$(find "$TRASH" -mindepth 1 -maxdepth 1 ! -name '*.zip' | wc -l)
send ComOstrellaBrellowQuitNotification
# strace ends with the helper, once the trace is written out.
wait "$TRACER_PID" 2>/dev/null || true
HELPER_PID=

echo "== one pass over $ITEMS items ($left left unpacked), $(df --output=fstype "$WORK" | tail -1)"
printf 'helper CPU (strace slows it): %d ms, %.3f ms per item\n' "$cpu_ms" "$(calc "$cpu_ms / $ITEMS")"
printf 'signals on the bus during the pass: %d, %.3f per item\n' "$signals" "$(calc "$signals / $ITEMS")"
# A process's calls count as the helper's until it starts another program.
awk -v items="$ITEMS" -v top="$TOP" '
  { pid = $1; call = $2; sub(/\(.*/, "", call) }
  call ~ /^[a-z_0-9]+$/ && !(pid in started) { count[call]++; total++ }
  /execve[( ]/ && $0 ~ / = 0$/ { started[pid] = 1 }
  /<\.\.\. execve resumed>/ && $0 ~ / = 0$/ { started[pid] = 1 }
  END {
    printf "helper system calls: %d, %.1f per item\n", total, total / items
    n = 0
    for (c in count) order[++n] = c
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
      if (count[order[j]] > count[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
    for (i = 1; i <= n && i <= top; i++) printf "  %-18s %8d  %6.2f per item\n", order[i], count[order[i]], count[order[i]] / items
  }' "$WORK/trace"
if [ -n "${KEEP_TRACE:-}" ]; then cp "$WORK/trace" "$KEEP_TRACE"; fi
