#!/usr/bin/env bash
# Sets up, builds and starts Brellow. In a desktop session the helper starts
# in the background (when the user has none running yet). Without a display it
# runs one compaction pass over the user's Trash folders and says what it did.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
scripts/setup.sh
scripts/build.sh
HELPER="$ROOT/build/libexec/brellow/brellowd"

helper_running() { pgrep -u "$(id -u)" -x brellowd >/dev/null; }

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  if helper_running; then
    echo "brellowd is already running."
  else
    nohup "$HELPER" >/dev/null 2>&1 &
    echo "Started brellowd (pid $!). It logs to the system log."
  fi
  echo "Send it a command, for example:"
  echo "  dbus-send --session --type=signal /com/ostrella/Brellow com.ostrella.Brellow.ComOstrellaBrellowCompactNowNotification string:com.ostrella.brellow"
  exit 0
fi

# No desktop: one pass on a session bus of our own.
if [ -z "${BRELLOW_ON_PRIVATE_BUS:-}" ]; then
  export BRELLOW_ON_PRIVATE_BUS=1
  unset DBUS_SESSION_BUS_ADDRESS
  # The private bus daemon's own chatter is of no interest here.
  exec dbus-run-session -- "$0" "$@" 2> >(grep -v '^dbus-daemon\[' >&2)
fi

WORK=$(mktemp -d)
trap 'kill "${MONITOR:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT
dbus-monitor --session "type='signal',interface='com.ostrella.Brellow'" >"$WORK/signals" 2>/dev/null &
MONITOR=$!
"$HELPER" 2>"$WORK/helper.log" &
HELPER_PID=$!

wait_for() {  # pattern file seconds
  for _ in $(seq $(( $3 * 10 ))); do
    grep -q "$1" "$2" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
wait_for "Brellow Helper Startup" "$WORK/helper.log" 10 || { cat "$WORK/helper.log"; exit 1; }
sleep 0.2
send() {
  dbus-send --session --type=signal /com/ostrella/Brellow "com.ostrella.Brellow.$1" string:com.ostrella.brellow
}
send ComOstrellaBrellowCompactNowNotification
# Done when the pass reports READY after its COMPACTING reports.
for _ in $(seq 36000); do
  if awk '/string "COMPACTING"/ {c=1} c && /string "READY"/ {found=1} END {exit !found}' "$WORK/signals"; then
    break
  fi
  sleep 0.1
done
send ComOstrellaBrellowQuitNotification
wait "$HELPER_PID" || true

packed=$(grep -c "Successfully compacted trash item named" "$WORK/helper.log" || true)
echo "One compaction pass over your Trash folders is done: $packed item(s) packed. What the helper logged:"
sed -E 's/^[0-9-]+ [0-9:]+ \[[0-9]+\] /  /' "$WORK/helper.log"
