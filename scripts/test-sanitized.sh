#!/usr/bin/env bash
# Builds Brellow with the address and undefined-behaviour sanitizers into
# build-asan/ and runs the unit and integration tests and the fuzz corpora
# there; scripts/test.sh runs it after the main run. Any finding ends its
# program, so the test that started it fails. Arguments go to ctest (e.g.
# -R test_removal). BUILD_JOBS and TEST_JOBS set the parallelism (default:
# one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."

# Not run here, each for its reason:
# - install_into_prefix, debian_package: they check the installed tree and the
#   package, whose programs must not depend on the sanitizer runtime; the main
#   run covers them.
# - Durability.TheUnpackedItemIsOnDiskBeforeItsArchiveGoes: runs its own test
#   program under strace, and the leak checker cannot work under ptrace (it
#   ends the traced program with a failure at its exit).
EXCLUDED='^(install_into_prefix|debian_package|Durability\.TheUnpackedItemIsOnDiskBeforeItsArchiveGoes)$'

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLOW_SANITIZE="address;undefined"
cmake --build build-asan -j"${BUILD_JOBS:-$(nproc)}"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(
  unset DBUS_SESSION_BUS_ADDRESS
  exec dbus-run-session -- ctest --test-dir build-asan --output-on-failure -j"${TEST_JOBS:-$(nproc)}" \
    -L '^(unit|integration|fuzz)$' -E "$EXCLUDED" "$@"
)
