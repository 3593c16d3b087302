#!/usr/bin/env bash
# Fuzzes one parser for a while. Builds the fuzz targets of tests/fuzz as
# libFuzzer programs with clang and the address and undefined-behaviour
# sanitizers into build-fuzz/, then runs TARGET for SECONDS (default 60) from
# its seed corpus. What the run learns goes to build-fuzz/corpus/TARGET (the
# seeds in tests/fuzz/corpus stay as they are); an input that crashes or
# breaks a property is kept in build-fuzz/findings/ and the script fails.
# Further arguments go to the fuzzer (e.g. -jobs=4 -workers=4).
#
#   scripts/fuzz.sh trash_info 600
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]" >&2
  echo "targets: $(cd tests/fuzz/corpus && echo *)" >&2
  exit 2
}
[ $# -ge 1 ] || usage
target=$1
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
[ -d "tests/fuzz/corpus/$target" ] || usage
if ! command -v clang++ >/dev/null; then
  echo "scripts/fuzz.sh needs clang: apt-get install clang libclang-rt-14-dev" >&2
  exit 1
fi

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DBRELLOW_FUZZ=ON -DBRELLOW_SANITIZE="address;undefined" >/dev/null
cmake --build build-fuzz --target "fuzz_$target" -j"${BUILD_JOBS:-$(nproc)}"
mkdir -p "build-fuzz/corpus/$target" build-fuzz/findings
exec "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="build-fuzz/findings/$target-" \
  "$@" "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target"
