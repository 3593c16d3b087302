#!/usr/bin/env bash
# Runs an accessibility-bus driver against the real brellow-settings: Xvfb
# outside, a session bus of its own inside, and a fresh home and XDG folders.
# Usage: run_e2e.sh PROGRAM DRIVER.py
set -euo pipefail
# The window starts passes: they must see only this script's Trash.
source "$(dirname "$0")/../support/private-trash.sh"
brellow_private_trash "$@"
PROGRAM=$1
DRIVER=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
mkdir -m700 "$T/runtime" "$T/config" "$T/home"
export HOME=$T/home XDG_RUNTIME_DIR=$T/runtime XDG_CONFIG_HOME=$T/config
export XDG_DATA_HOME=$T/home/.local/share XDG_CACHE_HOME=$T/home/.cache
mkdir -p "$XDG_DATA_HOME/Trash/files" "$XDG_DATA_HOME/Trash/info"
unset DBUS_SESSION_BUS_ADDRESS
# The driver's messages go through a pipe (not a process substitution, whose
# last lines can be lost when the script ends), minus the bus daemon's chatter;
# pipefail keeps the driver's exit status.
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
  dbus-run-session -- /usr/bin/python3 "$DRIVER" "$PROGRAM" 2>&1 | { grep -v '^dbus-daemon\[' || true; }
