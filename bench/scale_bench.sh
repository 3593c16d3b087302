#!/usr/bin/env bash
# Brellow over a Trash of many packed archives (years of use), each figure
# against its reference measured in the same run, size by size:
#   - the helper at rest (resident memory) and its start-up CPU (every thread,
#     until it settles), against the helper over an empty Trash;
#   - `brellow list` and `brellow list --json` against `trash-list` over the
#     same Trash: wall time and peak memory;
#   - the settings window's Trash page (bench/archive_tab_bench.cpp): time to
#     its last row and the program's peak memory, against an empty Trash.
# The Trash of N archives is links of one small zip (50 000 names a file),
# each with trash info as a pass writes it; a first run of the helper records
# them (its record of packed archives), so that the runs measured start as a
# helper does on the next login.
# Usage: bench/scale_bench.sh [SIZE...]   (default 1000 10000 100000)
#   RUNS (default 3): runs of each measurement; the medians are printed.
set -euo pipefail
source "$(dirname "$0")/common.sh"
RUNS=${RUNS:-3}
CLI=${CLI:-$ROOT/build/bin/brellow}
TAB_BENCH=$ROOT/build/bench/archive_tab_bench
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(1000 10000 100000)
command -v trash-list >/dev/null || { echo "trash-list (trash-cli) is needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed" >&2; exit 1; }
cmake --build "$ROOT/build" --target archive_tab_bench brellow brellowd >/dev/null

bench_setup
unset BRELLOW_DEBUG 2>/dev/null || true

# use_home N: the environment of the home whose Trash holds N archives.
use_home() {
  local home=$WORK/t$1
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
  export XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state
  TRASH=$XDG_DATA_HOME/Trash/files
}

# make_trash N
make_trash() {
  use_home "$1"
  mkdir -p "$TRASH" "$XDG_DATA_HOME/Trash/info" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  python3 - "$HOME" "$1" <<'EOF'
import os, sys, zipfile
home, count = sys.argv[1], int(sys.argv[2])
files = os.path.join(home, ".local/share/Trash/files")
info = os.path.join(home, ".local/share/Trash/info")
base = os.path.join(home, "archive-%d.zip")
for i in range(count):
    name = "Report %06d from an earlier year.odt.zip" % i
    source = base % (i // 50000)
    if not os.path.exists(source):
        with zipfile.ZipFile(source, "w", zipfile.ZIP_DEFLATED) as archive:
            archive.writestr("Report.odt", "x" * 400)
    os.link(source, os.path.join(files, name))
    with open(os.path.join(info, name + ".trashinfo"), "w") as out:
        out.write("[Trash Info]\nPath=%s/Documents/%s\nDeletionDate=2025-%02d-%02dT10:00:00\n"
                  "X-Brellow-OriginalSize=400\n" % (home, name, i % 12 + 1, i % 28 + 1))
EOF
}

# The helper's CPU time in nanoseconds, every thread that is still there.
helper_cpu_ns() {
  local total=0 ns
  for task in /proc/"$HELPER_PID"/task/*; do
    read -r ns _ <"$task/schedstat" 2>/dev/null || continue
    total=$((total + ns))
  done
  echo "$total"
}

# Starts the helper over the current home and waits until its CPU time stands
# still for a second; sets CPU_MS and RSS_KIB.
settled_helper() {
  start_helper
  local last=-1 now still=0
  for _ in $(seq 600); do
    sleep 0.2
    now=$(helper_cpu_ns)
    if [ "$now" = "$last" ]; then
      still=$((still + 1))
      [ "$still" -ge 5 ] && break
    else
      still=0
    fi
    last=$now
  done
  CPU_MS=$(calc "$now / 1000000")
  RSS_KIB=$(awk '/^VmRSS:/ {print $2}' "/proc/$HELPER_PID/status")
  send ComOstrellaBrellowQuitNotification
  wait "$HELPER_PID" 2>/dev/null || true
  HELPER_PID=
}

# timed CMD...: sets SECONDS_TAKEN and PEAK_KIB of one run, output dropped.
timed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$WORK/peak" "$@" >/dev/null 2>"$WORK/timed.err" || {
    cat "$WORK/timed.err" >&2
    exit 1
  }
  end=$(date +%s%N)
  SECONDS_TAKEN=$(calc "($end - $start) / 1e9")
  PEAK_KIB=$(tail -1 "$WORK/peak")
}

# measure_helper N: medians of RUNS settled starts (after the recording one).
measure_helper() {
  use_home "$1"
  settled_helper
  local cpus=() rsss=()
  for _ in $(seq "$RUNS"); do
    settled_helper
    cpus+=("$CPU_MS")
    rsss+=("$RSS_KIB")
  done
  HELPER_CPU[$1]=$(printf '%s\n' "${cpus[@]}" | median)
  HELPER_RSS[$1]=$(printf '%s\n' "${rsss[@]}" | median)
}

# measure_list N: medians of RUNS runs of each lister, in turn.
measure_list() {
  use_home "$1"
  local -A times peaks
  local name
  for _ in $(seq "$RUNS"); do
    for name in brellow json trash; do
      case $name in
        brellow) timed "$CLI" list ;;
        json) timed "$CLI" list --json ;;
        trash) timed trash-list ;;
      esac
      times[$name]+="$SECONDS_TAKEN "
      peaks[$name]+="$PEAK_KIB "
    done
  done
  for name in brellow json trash; do
    LIST_TIME[$name,$1]=$(printf '%s\n' ${times[$name]} | median)
    LIST_PEAK[$name,$1]=$(printf '%s\n' ${peaks[$name]} | median)
  done
}

# measure_page N: the Trash page's median time to its last row, and the peak memory.
measure_page() {
  use_home "$1"
  ARCHIVE_TAB_BENCH_EXISTING=1 QT_QPA_PLATFORM=offscreen \
    /usr/bin/time -f %M -o "$WORK/peak" "$TAB_BENCH" 0 "$RUNS" >"$WORK/page" 2>/dev/null || true
  PAGE_MS[$1]=$(sed -n 's/^Archives tab to the front, painted (median of [0-9]*): \([0-9.]*\) ms.*/\1/p' "$WORK/page")
  PAGE_PEAK[$1]=$(tail -1 "$WORK/peak")
  [ -n "${PAGE_MS[$1]}" ] || { echo "the Trash page benchmark gave no time:" >&2; cat "$WORK/page" >&2; exit 1; }
}

declare -A HELPER_CPU HELPER_RSS LIST_TIME LIST_PEAK PAGE_MS PAGE_PEAK
for size in 0 "${SIZES[@]}"; do
  echo "building and measuring a Trash of $size archives ..." >&2
  make_trash "$size"
  measure_helper "$size"
  [ "$size" = 0 ] || measure_list "$size"
  measure_page "$size"
  rm -rf "$WORK/t$size"
done

mib() { calc "$1 / 1024"; }
printf '\nhelper at rest over an empty Trash: %.1f MiB resident, start-up CPU %.0f ms; Trash page %.0f ms, %.1f MiB\n' \
  "$(mib "${HELPER_RSS[0]}")" "${HELPER_CPU[0]}" "${PAGE_MS[0]}" "$(mib "${PAGE_PEAK[0]}")"
printf '%-9s | %-24s | %-24s | %-26s | %-26s | %-26s\n' "archives" "helper memory at rest" "helper start-up CPU" \
  "brellow list: time, peak" "list --json: time, peak" "Trash page: last row, peak"
printf '%-9s | %-24s | %-24s | %-26s | %-26s | %-26s\n' "" "(x empty Trash; goal 2)" "(x empty Trash)" \
  "(x trash-list; goal 1, 1)" "(x trash-list; goal 1, 1)" "(goal 500 ms, 60 MiB)"
for size in "${SIZES[@]}"; do
  trash_time=${LIST_TIME[trash,$size]}
  trash_peak=${LIST_PEAK[trash,$size]}
  printf '%-9s | %5.1f MiB (%5.2f x)       | %6.0f ms (%6.2f x)     | %.2f s (%.2f x), %.2f x     | %.2f s (%.2f x), %.2f x     | %6.0f ms, %5.1f MiB (%.2f x)\n' \
    "$size" \
    "$(mib "${HELPER_RSS[$size]}")" "$(calc "${HELPER_RSS[$size]} / ${HELPER_RSS[0]}")" \
    "${HELPER_CPU[$size]}" "$(calc "${HELPER_CPU[$size]} / ${HELPER_CPU[0]}")" \
    "${LIST_TIME[brellow,$size]}" "$(calc "${LIST_TIME[brellow,$size]} / $trash_time")" \
    "$(calc "${LIST_PEAK[brellow,$size]} / $trash_peak")" \
    "${LIST_TIME[json,$size]}" "$(calc "${LIST_TIME[json,$size]} / $trash_time")" \
    "$(calc "${LIST_PEAK[json,$size]} / $trash_peak")" \
    "${PAGE_MS[$size]}" "$(mib "${PAGE_PEAK[$size]}")" "$(calc "${PAGE_PEAK[$size]} / ${PAGE_PEAK[0]}")"
done
printf '\ntrash-list itself: %s\n' "$(for size in "${SIZES[@]}"; do
  printf '%s archives %.2f s, %.1f MiB; ' "$size" "${LIST_TIME[trash,$size]}" "$(mib "${LIST_PEAK[trash,$size]}")"
done)"
