#!/usr/bin/env bash
# Sets up, builds and runs every test. The tests run under a private session
# bus; the integration tests start buses of their own besides, so nothing ever
# reaches the real user's bus or files. Then the unit and integration tests
# run once more in a build with the address and undefined-behaviour
# sanitizers (scripts/test-sanitized.sh, into build-asan/), and the Debian
# package is built, installed and its programs run once
# (scripts/check-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
(
  unset DBUS_SESSION_BUS_ADDRESS
  exec dbus-run-session -- ctest --test-dir build --output-on-failure -j"$(nproc)"
)
scripts/test-sanitized.sh
scripts/check-package.sh
