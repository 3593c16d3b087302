#!/bin/sh
# Time to bring the settings window's Archives tab to the front over a Trash
# folder of ARCHIVES archives, beside a bare readdir of the same folder, and the
# number of times the folder is read while the table is scrolled to its end.
# Usage: bench/archive_tab_bench.sh [ARCHIVES] [RUNS]   (defaults 10000, 7)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ -d "$root/build" ] || { echo "build Brellow first (scripts/build.sh)" >&2; exit 1; }
cmake --build "$root/build" --target archive_tab_bench >/dev/null
QT_QPA_PLATFORM=offscreen "$root/build/bench/archive_tab_bench" "$@" 2>/dev/null
