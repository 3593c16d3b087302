#!/usr/bin/env bash
# A compaction pass of the helper against the floor: a bare posix_spawn program
# (bench/spawn_reference.cpp) that runs the same archiver and removal command
# lines for the same items one after the other (the sequential reference) and
# N at a time (the parallel reference, N = the processors it may use, each
# archiver with -mmt=1 as the helper's when several run), and a shell loop that
# does the same one by one. Each program works on a fresh copy of the same
# Trash; the order of the four changes from round to round. Two sets of items:
#   small: 300 small files and 3 folders of 20 files, each with its trash info
#   large: LARGE_FILES files of LARGE_MIB MiB (20 of 5 by default)
# and, unless SCALING=0, one pass over SCALE_ITEMS (5 000) small files beside
# one over a tenth of them, for the cost per item as the Trash grows.
# Prints the medians, the median of the pairwise ratios and the goals.
# ROUNDS (5), SETS ("small large"), BENCH_DIR (the file system to measure on),
# BENCH_CPU (the processor every measured program runs on; by default "all":
# the helper packs on every processor it may use).
set -euo pipefail
source "$(dirname "$0")/common.sh"
ROUNDS=${ROUNDS:-5}
SETS=${SETS:-small large}
LARGE_FILES=${LARGE_FILES:-20}
LARGE_MIB=${LARGE_MIB:-5}
SCALING=${SCALING:-1}
SCALE_ITEMS=${SCALE_ITEMS:-5000}
# A number pins every side to that one processor (then the helper runs one
# archiver at a time): processors of a virtual machine need not be alike (on
# one machine here a 5 MiB archive took 1.7 s on one and 2.2 s on the other).
BENCH_CPU=${BENCH_CPU:-all}
SPAWN_TOOL=$ROOT/build/bench/spawn_reference
cmake --build "$ROOT/build" --target spawn_reference >/dev/null
bench_setup
TEMPLATE=$WORK/template
HZ=$(getconf CLK_TCK)
# How many archivers the helper and the parallel reference run at once.
if [ "$BENCH_CPU" = all ]; then AT_ONCE=$(nproc); else AT_ONCE=1; fi

# A Trash of the chosen set in $TEMPLATE, every item with its trash info and
# an hour old.
make_template() {
  rm -rf "$TEMPLATE" && mkdir -p "$TEMPLATE/files" "$TEMPLATE/info"
  local files=$TEMPLATE/files i d
  case $1 in
  small)
    for i in $(seq 300); do
      head -c $(( 200 + i * 13 )) /dev/urandom | base64 > "$files/note $i.txt"
    done
    for d in 1 2 3; do
      mkdir -p "$files/folder $d/sub"
      for i in $(seq 20); do
        head -c 4096 /dev/urandom | base64 > "$files/folder $d/sub/file $i"
      done
    done ;;
  large)
    for i in $(seq "$LARGE_FILES"); do
      head -c $(( LARGE_MIB * 1048576 )) /dev/urandom > "$files/data $i.bin"
    done ;;
  many:*)
    for i in $(seq "${1#many:}"); do
      printf 'item %s\n' "$i" > "$files/item $i.txt"
    done ;;
  esac
  for i in "$files"/*; do
    printf '[Trash Info]\nPath=/home/user/%s\nDeletionDate=2026-01-01T00:00:00\n' "${i##*/}" \
      > "$TEMPLATE/info/${i##*/}.trashinfo"
  done
  find "$TEMPLATE" -mindepth 1 -exec touch -h -d '1 hour ago' {} +
}

items() { ls "$TEMPLATE/files" | wc -l; }

# A fresh copy of the template as the Trash, written out before timing.
restore_trash() {
  rm -rf "$XDG_DATA_HOME/Trash"
  cp -a "$TEMPLATE" "$XDG_DATA_HOME/Trash"
  sync
}

now() { date +%s.%N; }

# At the helper's children's priority (SCHED_IDLE, nice 19, idle I/O class),
# so that both sides yield alike to whatever else the machine runs.
background() { chrt --idle 0 nice -n 19 ionice -c 3 "$@"; }
# The command prefix that runs a program on BENCH_CPU.
PINNED=()
[ "$BENCH_CPU" = all ] || PINNED=(taskset -c "$BENCH_CPU")

shell_loop() {
  for item in "$TRASH"/*; do
    if background "$SEVENZA" a -tzip -mx=9 -spd "$item.zip" "$item" >/dev/null 2>&1; then
      background /bin/rm -r -f "$item"
    else
      background /bin/rm -r -f "$item.zip"
    fi
  done
}

# The shell loop in a subshell moved to BENCH_CPU, so that its children start there.
pinned_loop() {
  (
    if [ "$BENCH_CPU" != all ]; then taskset -p -c "$BENCH_CPU" "$BASHPID" >/dev/null; fi
    shell_loop
  )
}

timed() {
  local start end
  start=$(now); "$@"; end=$(now)
  calc "$end - $start"
}

# The bus time of the Nth "READY" status the monitor saw (dbus-monitor
# stamps every message with the wall clock as it arrives).
ready_count() { grep -c '^   string "READY"' "$WORK/signals" || true; }
ready_time() {
  awk -v n="$1" '/^signal time=/ { split($2, t, "="); stamp = t[2] }
                 /^   string "READY"/ { if (++seen == n) { print stamp; exit } }' "$WORK/signals"
}
helper_ticks() { awk '{print $14 + $15}' "/proc/$HELPER_PID/stat"; }
# The CPU time of the helper's reaped children (the archivers and removals).
helper_children_ticks() { awk '{print $16 + $17}' "/proc/$HELPER_PID/stat"; }

# The spawn program's run: prints its wall time and the CPU time of the
# processes it ran, itself and its children (bash's "times" of this subshell,
# which must run in it: a pipe or $(...) would start a new one).
spawn_run() {
  local start end
  start=$(now)
  background "${PINNED[@]}" "$SPAWN_TOOL" "$@" "$SEVENZA" "$TRASH"
  end=$(now)
  calc "$end - $start"
  times
}
# Seconds of a "times" figure such as 1m2.500s.
seconds() { awk -v t="$1" 'BEGIN { split(t, p, /[ms]/); print p[1] * 60 + p[2] }'; }

# The helper's pass, from the request to its READY on the bus. The wait
# blocks on the monitor's output (tail -f wakes on each new line) instead of
# polling: a poll loop's forks would take CPU from the archiver it measures,
# which the spawn program's timed run does not pay. Sets PASS_SECONDS,
# HELPER_CPU_MS to the helper's own CPU time over the pass and
# CHILDREN_SECONDS to its children's.
helper_pass() {
  local before ticks children start line ready=0
  before=$(ready_count)
  ticks=$(helper_ticks)
  children=$(helper_children_ticks)
  # From the monitor's next line on, so that nothing can slip past between
  # the count and the wait; it ends with the helper.
  coproc WATCH { exec tail -n "+$(( $(wc -l < "$WORK/signals") + 1 ))" -f --pid="$HELPER_PID" "$WORK/signals"; }
  start=$(now)
  send ComOstrellaBrellowCompactNowNotification
  while IFS= read -r line <&"${WATCH[0]}"; do
    if [ "$line" = '   string "READY"' ]; then ready=1; break; fi
  done
  kill "$WATCH_PID" 2>/dev/null || true
  wait "$WATCH_PID" 2>/dev/null || true
  [ "$ready" = 1 ] || { echo "the helper ended during a pass" >&2; exit 1; }
  HELPER_CPU_MS=$(( ($(helper_ticks) - ticks) * 1000 / HZ ))
  CHILDREN_SECONDS=$(calc "($(helper_children_ticks) - $children) / $HZ")
  PASS_SECONDS=$(calc "$(ready_time $((before + 1))) - $start")
}

check_packed() {
  if ls "$TRASH" | grep -qv '\.zip$'; then echo "the $1 left items behind" >&2; exit 1; fi
}

# ROUNDS rounds over one set; the order of the three programs turns each round.
run_set() {
  local set=$1 round turn program
  make_template "$set"
  local count; count=$(items)
  helper_times=() spawn_times=() loop_times=() cpu_per_item=() helper_work=() spawn_work=() parallel_times=()
  for round in $(seq "$ROUNDS"); do
    for turn in 0 1 2 3; do
      program=$(( (round + turn) % 4 ))
      restore_trash
      case $program in
      0) helper_pass
         helper_times+=("$PASS_SECONDS")
         helper_work+=("$CHILDREN_SECONDS")
         cpu_per_item+=("$(calc "$HELPER_CPU_MS / $count")")
         check_packed "pass" ;;
      1) { read -r wall; read -r _; read -r user system; } < <(spawn_run)
         spawn_times+=("$wall")
         spawn_work+=("$(calc "$(seconds "$user") + $(seconds "$system")")")
         check_packed "spawn program" ;;
      2) loop_times+=("$(timed pinned_loop)") ;;
      3) { read -r wall; read -r _; read -r _; } < <(spawn_run -j "$AT_ONCE")
         parallel_times+=("$wall")
         check_packed "parallel spawn program" ;;
      esac
    done
  done
  local goal=1.10
  [ "$set" = large ] && goal=1.02
  [ "$AT_ONCE" -gt 1 ] && goal=0.60
  echo "== $set set: $count items, $ROUNDS rounds"
  report_ratio "helper pass" "spawn program" pass/sequential "${helper_times[*]}" "${spawn_times[*]}" "$goal"
  report_ratio "helper pass" "parallel spawn program" pass/parallel "${helper_times[*]}" "${parallel_times[*]}" 1.10
  # The same programs' CPU time grows and shrinks with the machine's speed
  # (by a fifth from run to run on a shared virtual machine), and the wall
  # time with it: wall time per second of the archivers' and removals' CPU
  # takes that drift out of each pair.
  printf 'ratio pass/spawn of the wall time per second of CPU of the programs run: %.3f pair by pair (goal: at most %s; CPU seconds: %s)\n' \
    "$(paste -d' ' <(printf '%s\n' "${helper_times[@]}") <(printf '%s\n' "${helper_work[@]}") \
         <(printf '%s\n' "${spawn_times[@]}") <(printf '%s\n' "${spawn_work[@]}") |
       awk '{print ($1 / $2) / ($3 / $4)}' | median)" "$goal" "${helper_work[*]} / ${spawn_work[*]}"
  report_ratio "helper pass" "shell loop" pass/loop "${helper_times[*]}" "${loop_times[*]}" none
  printf 'helper CPU per item: %.3f ms median (runs: %s) (goal: at most 0.6 ms)\n' \
    "$(printf '%s\n' "${cpu_per_item[@]}" | median)" "${cpu_per_item[*]}"
}

# One pass over SCALE_ITEMS items and one over a tenth of them: the cost per
# item should not grow with the Trash.
run_scaling() {
  local small=$(( SCALE_ITEMS / 10 )) n wall per_item=()
  echo "== scaling: $small and $SCALE_ITEMS one-line files"
  for n in "$small" "$SCALE_ITEMS"; do
    make_template "many:$n"
    restore_trash
    helper_pass
    wall=$PASS_SECONDS
    check_packed "pass"
    per_item+=("$(calc "$wall * 1000 / $n")")
    printf '%6d items: %.2f s, %.3f ms per item, helper CPU %.3f ms per item\n' \
      "$n" "$wall" "${per_item[-1]}" "$(calc "$HELPER_CPU_MS / $n")"
  done
  printf 'per item, %d against %d items: %.3f (goal: linear, about 1)\n' "$SCALE_ITEMS" "$small" \
    "$(calc "${per_item[1]} / ${per_item[0]}")"
}

# The pass always syncs each batch before removing its originals: on tmpfs
# that costs nothing, so the figures count only on a disk file system.
echo "file system: $(df --output=fstype "$WORK" | tail -1) (durability on: the pass syncs every batch)," \
  "$(nproc) processors (measured on: $BENCH_CPU, $AT_ONCE archivers at once), load $(cut -d' ' -f1-3 /proc/loadavg)"
start_monitor
start_helper "${PINNED[@]}"
for set in $SETS; do run_set "$set"; done
if [ "$SCALING" != 0 ]; then run_scaling; fi
send ComOstrellaBrellowQuitNotification
wait "$HELPER_PID" 2>/dev/null || true
HELPER_PID=
