#!/usr/bin/env bash
# The window's end-to-end runner and the benchmarks see only their own Trash:
# a volume holding a Trash folder of this user, mounted for this test in a
# mount namespace of its own, stays out of their reach, and the benchmarks
# keep their pass lock and state files in folders of their own.
# Usage: test-private-trash.sh SOURCE_DIR BRELLOW_CLI
set -euo pipefail
if [ -z "${BRELLOW_TEST_VOLUME:-}" ]; then
  if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "skipped: no private mount namespace can be made here"
    exit 77
  fi
  export BRELLOW_TEST_VOLUME=1
  exec unshare --mount --propagation private -- "$BASH" "$0" "$@"
fi
SOURCE=$1
CLI=$2
T=$(mktemp -d)
trap 'umount "$T/volume" 2>/dev/null; rm -rf "$T"' EXIT
VOLUME_TRASH=$T/volume/.Trash-$(id -u)
mkdir -p "$VOLUME_TRASH/files" "$VOLUME_TRASH/info" "$T/home/data/Trash/files" "$T/home/data/Trash/info"
echo precious >"$VOLUME_TRASH/files/precious.zip"
# A folder mounted onto itself is a volume of its own in the mount table.
mount --bind "$T/volume" "$T/volume"

list() { HOME=$T/home XDG_DATA_HOME=$T/home/data "$CLI" list --json; }
if ! list | grep -q precious.zip; then
  echo "FAIL: the test's volume is not seen as a volume; nothing is shown"
  exit 1
fi

unset BRELLOW_PRIVATE_MOUNTS
cat >"$T/driver.py" <<'PY'
import subprocess, sys
listed = subprocess.run([sys.argv[1], "list", "--json"], capture_output=True, text=True).stdout
sys.exit("FAIL: the end-to-end runner sees the volume's Trash: " + listed if "precious" in listed else 0)
PY
"$SOURCE/tests/window/run_e2e.sh" "$CLI" "$T/driver.py"

cat >"$T/bench-probe.sh" <<'SH'
set -euo pipefail
source "$BENCH_SOURCE/bench/common.sh"
bench_setup
case "$XDG_RUNTIME_DIR:$XDG_CACHE_HOME" in
  "$WORK"/*:"$WORK"/*) ;;
  *) echo "FAIL: the benchmark's runtime or cache folder is not its own"; exit 1 ;;
esac
if "$BENCH_CLI" list --json | grep -q precious; then
  echo "FAIL: the benchmarks see the volume's Trash"
  exit 1
fi
SH
BENCH_SOURCE=$SOURCE BENCH_CLI=$CLI HELPER=$(dirname "$CLI")/../libexec/brellow/brellowd \
  bash "$T/bench-probe.sh"
echo "only the temporary Trash is seen"
