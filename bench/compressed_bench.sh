#!/usr/bin/env bash
# A pass over already-compressed content, with "Store already-compressed files
# without compressing them" off (the usual -mx=9) and on: 8 MB of random data
# in one file without a telling name, or a folder of 10 JPEG photos (made with
# ImageMagick's convert, Debian package imagemagick).
#
#   bench/compressed_bench.sh                      both fixtures, off and on in turn, RUNS times each; medians and ratios
#   bench/compressed_bench.sh prepare DIR          makes the fixtures in DIR
#   bench/compressed_bench.sh pass DIR FIXTURE off|on
#                                                  one helper pass over a copy of DIR/FIXTURE (random or photos),
#                                                  from the helper's start to its end: for an outside timer that
#                                                  counts the CPU time of the helper and its archivers
set -euo pipefail
source "$(dirname "$0")/common.sh"
RUNS=${RUNS:-3}

prepare() {
  local dir=$1
  mkdir -p "$dir/random" "$dir/photos/holiday"
  head -c 8000000 /dev/urandom > "$dir/random/measurements.dat"
  command -v convert >/dev/null || { echo "the JPEG fixture needs convert (apt-get install imagemagick)" >&2; exit 1; }
  for i in $(seq 10); do
    convert -seed "$i" -size 1600x1200 plasma:fractal -quality 90 "$dir/photos/holiday/photo $i.jpg"
  done
}

# One pass: the fixture copied into a fresh Trash, the helper started, asked
# for a pass, and told to quit when it reports READY.
pass() {
  local dir=$1 fixture=$2 store=$3
  bench_setup
  cp -a "$dir/$fixture/." "$TRASH/"
  age_trash
  mkdir -p "$XDG_CONFIG_HOME/brellow"
  printf '{"mStoreCompressedCheckbox": %s}\n' "$([ "$store" = on ] && echo true || echo false)" \
    > "$XDG_CONFIG_HOME/brellow/com.ostrella.brellow.json"
  start_monitor
  start_helper
  send ComOstrellaBrellowCompactNowNotification
  until [ "$(grep -c '"READY"' "$WORK/signals" || true)" -gt 1 ]; do sleep 0.05; done
  send ComOstrellaBrellowQuitNotification
  wait "$HELPER_PID" || true
  HELPER_PID=
  [ -z "$(ls "$TRASH" | grep -v -e '\.zip$')" ] || { echo "the pass left items behind" >&2; exit 1; }
}

now() { date +%s.%N; }

case "${1:-}" in
  prepare) prepare "$2" ;;
  pass) pass "$2" "$3" "$4" ;;
  "")
    fixtures=$(mktemp -d)
    prepare "$fixtures"
    for fixture in random photos; do
      off=() on=()
      for run in $(seq "$RUNS"); do
        start=$(now); "$0" pass "$fixtures" "$fixture" off; end=$(now); off+=("$(calc "$end - $start")")
        start=$(now); "$0" pass "$fixtures" "$fixture" on; end=$(now); on+=("$(calc "$end - $start")")
      done
      printf '%s: setting off %.2f s, on %.2f s (medians of %s runs), off/on %.2f\n' "$fixture" \
        "$(printf '%s\n' "${off[@]}" | median)" "$(printf '%s\n' "${on[@]}" | median)" "$RUNS" \
        "$(calc "$(printf '%s\n' "${off[@]}" | median) / $(printf '%s\n' "${on[@]}" | median)")"
    done
    rm -rf "$fixtures"
    ;;
  *) echo "usage: $0 [prepare DIR | pass DIR random|photos off|on]" >&2; exit 2 ;;
esac
