#!/usr/bin/env bash
# Builds Brellow with the address and undefined-behaviour sanitizers into
# build-asan/ and runs the unit and integration tests and the fuzz corpora
# there; scripts/test.sh runs it after the main run. Any finding ends its
# program, so the test that started it fails. Arguments go to ctest (e.g.
# -R test_removal). BUILD_JOBS and TEST_JOBS set the parallelism (default:
# one per processor).
#
# With --thread first, builds the helper's tests with the thread sanitizer
# into build-tsan/ instead and runs them, one program after the other;
# further arguments go to each test program (e.g. --gtest_filter=Compaction.*).
set -euo pipefail
cd "$(dirname "$0")/.."

runAddressAndUndefined() {
  # Not run here, each for its reason:
  # - install_into_prefix, debian_package: they check the installed tree and
  #   the package, whose programs must not depend on the sanitizer runtime;
  #   the main run covers them.
  # - Durability.TheUnpackedItemIsOnDiskBeforeItsArchiveGoes: runs its own test
  #   program under strace, and the leak checker cannot work under ptrace (it
  #   ends the traced program with a failure at its exit).
  # - BrellowCli.RestoreAndExtractNameAnInfoThatStaysAndLeaveNoWorkFolder:
  #   runs brellow under strace to fail one removal, for the same reason.
  local excluded='^(install_into_prefix|debian_package|Durability\.TheUnpackedItemIsOnDiskBeforeItsArchiveGoes|BrellowCli\.RestoreAndExtractNameAnInfoThatStaysAndLeaveNoWorkFolder)$'
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLOW_SANITIZE="address;undefined"
  cmake --build build-asan -j"${BUILD_JOBS:-$(nproc)}"
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  unset DBUS_SESSION_BUS_ADDRESS
  exec dbus-run-session -- ctest --test-dir build-asan --output-on-failure -j"${TEST_JOBS:-$(nproc)}" \
    -L '^(unit|integration|fuzz)$' -E "$excluded" "$@"
}

runThread() {
  # The helper's own tests: its scheduler, pass thread, packing queue and
  # child processes. The integration tests are not run here: their programs
  # start helpers with QProcess, whose clone the sanitizer takes for a fork in
  # shared memory, and its own state in the test program then breaks (a
  # failed internal check), whatever the helper does.
  local tests=(test_scheduler test_compaction test_observer test_pass_progress test_child_process)
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLOW_SANITIZE=thread
  cmake --build build-tsan -j"${BUILD_JOBS:-$(nproc)}" --target "${tests[@]}" srm
  # A detached start (DetachedProcess) clones in shared memory too: a new
  # thread after it must not end the test program. Qt and libdbus are not
  # built with the sanitizer: their races are suppressed
  # (tests/support/tsan-suppressions.txt).
  export TSAN_OPTIONS="halt_on_error=1:die_after_fork=0:suppressions=$PWD/tests/support/tsan-suppressions.txt"
  # ChildThatIgnoresTerminationIsKilledByItsOwnersWait counts the process's
  # threads, and the sanitizer adds one of its own.
  local filter='-ChildProcess.ChildThatIgnoresTerminationIsKilledByItsOwnersWait'
  unset DBUS_SESSION_BUS_ADDRESS
  local failed=()
  for test in "${tests[@]}"; do
    dbus-run-session -- "build-tsan/tests/$test" --gtest_filter="$filter" "$@" || failed+=("$test")
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "failed under the thread sanitizer: ${failed[*]}" >&2
    exit 1
  fi
}

if [ "${1:-}" = --thread ]; then
  shift
  runThread "$@"
else
  runAddressAndUndefined "$@"
fi
