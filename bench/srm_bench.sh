#!/bin/sh
# Times srm's single random pass against shred's on a 256 MiB file.
# Usage: bench/srm_bench.sh [FOLDER]   (FOLDER defaults to $TMPDIR or /tmp)
# The srm binary is $SRM, or build/libexec/brellow/srm in the repository.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
srm=${SRM:-$root/build/libexec/brellow/srm}
base=${1:-${TMPDIR:-/tmp}}
size_mib=256
runs=3

[ -x "$srm" ] || { echo "srm_bench: no srm at $srm (set SRM)" >&2; exit 1; }
command -v shred >/dev/null || { echo "srm_bench: shred not found" >&2; exit 1; }

dir=$(mktemp -d "$base/srm-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT INT TERM

# A fresh file per run, synced so that neither tool pays for its creation.
make_file() {
    head -c "${size_mib}M" /dev/zero | tr '\0' 'x' >"$1"
    sync "$1"
}

now() { date +%s.%N; }

# Prints the seconds one command takes on a freshly made file.
time_one() {
    file=$dir/victim
    make_file "$file"
    start=$(now)
    "$@" "$file"
    end=$(now)
    [ ! -e "$file" ] || { echo "srm_bench: $1 left $file behind" >&2; exit 1; }
    echo "$start $end" | awk '{ printf "%.3f\n", $2 - $1 }'
}

median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

srm_times=$dir/srm.times
shred_times=$dir/shred.times
i=1
while [ "$i" -le "$runs" ]; do
    time_one "$srm" -s >>"$srm_times"
    time_one shred -n 1 -u >>"$shred_times"
    i=$((i + 1))
done

srm_median=$(median <"$srm_times")
shred_median=$(median <"$shred_times")
echo "file: ${size_mib} MiB in $base"
echo "srm -s runs (s):        $(tr '\n' ' ' <"$srm_times")"
echo "shred -n 1 -u runs (s): $(tr '\n' ' ' <"$shred_times")"
echo "srm median:   ${srm_median} s"
echo "shred median: ${shred_median} s"
echo "$srm_median $shred_median" | awk '{ printf "ratio srm/shred: %.3f (goal: <= 1.10)\n", $1 / $2 }'
