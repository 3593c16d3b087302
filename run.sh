#!/usr/bin/env bash
# Sets up, builds and starts Brellow. In a desktop session it opens the
# settings window, which finds the user's helper or starts it. Without a
# display it runs one compaction pass over the user's Trash folders and says
# what it did.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
scripts/setup.sh
scripts/build.sh
HELPER="$ROOT/build/libexec/brellow/brellowd"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "Opening Brellow's settings. The helper keeps running after the window closes while"
  echo "\"Compact automatically\" is ticked. Both log to the system log."
  exec "$ROOT/build/bin/brellow-settings"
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
