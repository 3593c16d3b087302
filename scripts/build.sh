#!/usr/bin/env bash
# Configures and builds Brellow into build/ (programs in build/libexec/brellow).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build -j"$(nproc)"
