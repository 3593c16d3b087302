#!/usr/bin/env bash
# A compaction pass over 300 small files and 3 folders, against a shell loop
# that runs the same archiver and removal command lines for the same items at
# the same priority.
# Prints the median wall time of each over RUNS runs and their ratio.
set -euo pipefail
source "$(dirname "$0")/common.sh"
RUNS=${RUNS:-3}
bench_setup

fill_trash() {
  rm -rf "$TRASH" && mkdir -p "$TRASH"
  for i in $(seq 300); do
    head -c $(( 200 + i * 13 )) /dev/urandom | base64 > "$TRASH/note $i.txt"
  done
  for d in 1 2 3; do
    mkdir -p "$TRASH/folder $d/sub"
    for i in $(seq 20); do
      head -c 4096 /dev/urandom | base64 > "$TRASH/folder $d/sub/file $i"
    done
  done
  age_trash
}

now() { date +%s.%N; }

# At the helper's children's priority (nice 19, idle I/O class), so that
# both sides yield alike to whatever else the machine runs.
background() { nice -n 19 ionice -c 3 "$@"; }

shell_loop() {
  for item in "$TRASH"/*; do
    if background "$SEVENZA" a -tzip -mx=9 -spd "$item.zip" "$item" >/dev/null 2>&1; then
      background /bin/rm -r -f "$item"
    else
      background /bin/rm -r -f "$item.zip"
    fi
  done
}

# The helper's pass, timed from the request to its READY as seen on the bus.
# Polled gently: a busy poll would take CPU from the archiver it measures.
helper_pass() {
  local before after
  before=$(grep -c '"READY"' "$WORK/signals" || true)
  local start; start=$(now)
  send ComOstrellaBrellowCompactNowNotification
  until [ "$(grep -c '"READY"' "$WORK/signals" || true)" -gt "$before" ]; do sleep 0.05; done
  after=$(now)
  calc "$after - $start"
}

start_monitor
start_helper
helper_times=() loop_times=()
for run in $(seq "$RUNS"); do
  fill_trash; sync
  helper_times+=("$(helper_pass)")
  [ -z "$(ls "$TRASH" | grep -v '\.zip$')" ] || { echo "the pass left items behind" >&2; exit 1; }
  fill_trash; sync
  start=$(now); shell_loop; end=$(now)
  loop_times+=("$(calc "$end - $start")")
done
report_ratio "helper pass" "shell loop" helper/loop "${helper_times[*]}" "${loop_times[*]}"
send ComOstrellaBrellowQuitNotification
