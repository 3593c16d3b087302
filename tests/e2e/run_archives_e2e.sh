#!/bin/sh
# Runs archives_e2e.py under Xvfb and a private session bus, with private
# runtime and configuration folders (the folder chooser keeps state there).
# Usage: run_archives_e2e.sh SETTINGS_PROGRAM SEVEN_ZIP
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m700 "$work/runtime" "$work/config"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
unset DBUS_SESSION_BUS_ADDRESS
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
    dbus-run-session -- /usr/bin/python3 "$here/archives_e2e.py" "$@"
