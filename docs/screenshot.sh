#!/usr/bin/env bash
# Makes docs/settings.png: the settings page of brellow-settings under Xvfb,
# with a fresh home and a session bus of its own (the helper it starts reports
# "Helper is Ready") and a last-pass summary such as the helper leaves (written
# here: no pass runs, so no Trash folder of the machine is touched), and
# docs/archives.png beside it: the Trash page over a few example items.
# Usage: docs/screenshot.sh [OUTPUT.png]. Needs a build (scripts/build.sh),
# xvfb, xdotool and ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${1:-$ROOT/docs/settings.png}

if [ -z "${BRELLOW_SCREENSHOT_INNER:-}" ]; then
  T=$(mktemp -d)
  trap 'rm -rf "$T"' EXIT
  mkdir -m700 "$T/runtime" "$T/config" "$T/home"
  export BRELLOW_SCREENSHOT_INNER=1 HOME=$T/home XDG_RUNTIME_DIR=$T/runtime XDG_CONFIG_HOME=$T/config
  export XDG_STATE_HOME=$T/home/.local/state XDG_CACHE_HOME=$T/home/.cache
  mkdir -p -m700 "$XDG_STATE_HOME/brellow"
  cat >"$XDG_STATE_HOME/brellow/last-pass.json" <<'JSON'
{"started": "2026-12-16T21:30:00", "finished": "2026-12-16T21:30:07", "cancelled": false,
 "packed": 12, "expired": 3, "limitRemoved": 0,
 "left": {"beingWritten": 1, "special": 1, "changed": 0, "failed": 0},
 "bytesItems": 734003200, "bytesArchives": 201326592}
JSON
  unset DBUS_SESSION_BUS_ADDRESS
  # A PID namespace of its own, so that the window starts its own helper on this
  # bus rather than finding one of the machine's other sessions.
  tests/support/own-pid-namespace.sh xvfb-run -a -s "-noreset -screen 0 1280x1024x24" dbus-run-session -- "$0" "$OUT" 2> >(grep -v '^dbus-daemon\[' >&2)
  exit
fi

REPORTS=$(mktemp)
dbus-monitor --session "type='signal',interface='com.ostrella.Brellow',member='ComOstrellaBrellowDStatusNotification'" \
  >"$REPORTS" 2>/dev/null &
MONITOR_PID=$!
QT_QPA_PLATFORM=xcb "$ROOT/build/bin/brellow-settings" &
WINDOW_PID=$!
trap 'kill "$WINDOW_PID" "$MONITOR_PID" 2>/dev/null || true; wait 2>/dev/null || true; rm -f "$REPORTS"' EXIT
WINDOW=$(timeout 60 xdotool search --sync --onlyvisible --pid "$WINDOW_PID" | head -n1)
# The status line shows the helper's state once it has reported.
for _ in $(seq 600); do
  grep -q 'string "READY"' "$REPORTS" && break
  sleep 0.1
done
sleep 0.5  # one repaint
import -window "$WINDOW" "$OUT"
echo "Wrote $OUT"

# The Trash page: a few items packed as the helper packs them and two not
# packed, with their trash info, then the page's tab clicked (the list is read
# when it is shown); the window at its default size.
ARCHIVES_OUT=$(dirname "$OUT")/archives.png
TRASH=${XDG_DATA_HOME:-$HOME/.local/share}/Trash
mkdir -p "$TRASH/files" "$TRASH/info"
EXAMPLE=$(mktemp -d)
while IFS='|' read -r FOLDER NAME SUFFIX DELETED SIZE; do
  mkdir -p "$HOME/$FOLDER"
  head -c "$SIZE" < <(yes "$NAME, a line of an example file that packs well") >"$EXAMPLE/$NAME"
  "$ROOT/build/libexec/brellow/7za" a -bd -spd "$TRASH/files/$NAME$SUFFIX" "$EXAMPLE/$NAME" >/dev/null
  printf '[Trash Info]\nPath=%s\nDeletionDate=%s\nX-Brellow-OriginalSize=%s\n' \
    "$HOME/$FOLDER/$NAME$SUFFIX" "$DELETED" "$SIZE" >"$TRASH/info/$NAME$SUFFIX.trashinfo"
done <<'ITEMS'
Documents/Reports|Quarterly report.odt|.zip|2026-11-02T09:14:00|2400000
Documents|notes.txt|.zip|2026-12-01T17:40:12|18000
Pictures/Holiday|beach.svg|.7z|2026-10-21T11:03:55|5300000
Downloads|setup-log.txt|.7z|2026-12-14T08:20:31|730000
ITEMS
rm -rf "$EXAMPLE"
while IFS='|' read -r FOLDER NAME DELETED; do
  printf 'An example item\n' >"$TRASH/files/$NAME"
  printf '[Trash Info]\nPath=%s\nDeletionDate=%s\n' "$HOME/$FOLDER/$NAME" "$DELETED" >"$TRASH/info/$NAME.trashinfo"
done <<'ITEMS'
Music|Song draft 2.flac|2026-12-16T19:02:44
Documents/Letters|Résumé.pdf|2026-12-15T10:11:12
ITEMS
xdotool mousemove --window "$WINDOW" 100 16 click 1
sleep 1  # the list is read and shown
import -window "$WINDOW" "$ARCHIVES_OUT"
echo "Wrote $ARCHIVES_OUT"
