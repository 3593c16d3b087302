#!/usr/bin/env bash
# How much a compaction pass slows a CPU-bound job of the user. The job runs
# alone and while the helper packs large items, in turn (alone, during,
# alone, during, ...), so that drift of a shared machine hits both alike.
# Prints the median wall time of each over RUNS pairs and their ratio
# (during / alone; goal: at most 1.10).
# The job runs on every processor at once (JOBS copies, one per processor by
# default), as the pass's archivers do.
# Usage: bench/priority_bench.sh   (RUNS, JOBS, JOB_LOOPS and ITEM_MIB may be set)
set -euo pipefail
source "$(dirname "$0")/common.sh"
RUNS=${RUNS:-7}
JOB_LOOPS=${JOB_LOOPS:-15000000}  # about a second of one core
ITEM_MIB=${ITEM_MIB:-48}
JOBS=${JOBS:-$(nproc)}
bench_setup

# Random data keeps 7za busy on every core for far longer than the job.
fill_trash() {
  rm -rf "$TRASH" && mkdir -p "$TRASH"
  for i in 1 2 3 4; do
    head -c "${ITEM_MIB}M" /dev/urandom > "$TRASH/large $i.bin"
  done
  age_trash
  sync
}

now() { date +%s.%N; }

# The user's job: one core's worth of arithmetic, no I/O, on JOBS cores.
job() {
  local start pids=() _
  start=$(now)
  for _ in $(seq "$JOBS"); do
    awk -v n="$JOB_LOOPS" 'BEGIN { s = 0; for (i = 0; i < n; i++) s += i % 7; if (s < 0) print s }' &
    pids+=("$!")
  done
  wait "${pids[@]}"
  calc "$(now) - $start"
}

ready_count() { grep -c '"READY"' "$WORK/signals" || true; }

# Starts a pass and returns once the archiver is working on an item.
start_pass() {
  send ComOstrellaBrellowCompactNowNotification
  for _ in $(seq 400); do
    pgrep -P "$HELPER_PID" >/dev/null && return 0
    sleep 0.025
  done
  echo "the pass did not start an archiver" >&2
  exit 1
}

# Cancels the pass and waits for its READY.
end_pass() {
  local before=$1
  send ComOstrellaBrellowCancelNotification
  until [ "$(ready_count)" -gt "$before" ]; do sleep 0.05; done
}

start_monitor
start_helper
alone_times=() during_times=()
for run in $(seq "$RUNS"); do
  alone_times+=("$(job)")
  fill_trash
  before=$(ready_count)
  start_pass
  during_times+=("$(job)")
  pgrep -P "$HELPER_PID" >/dev/null || echo "note: run $run: the pass ended before the job" >&2
  end_pass "$before"
done
report_ratio "job during pass" "job alone" during/alone "${during_times[*]}" "${alone_times[*]}"
send ComOstrellaBrellowQuitNotification
