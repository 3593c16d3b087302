#!/usr/bin/env bash
# Runs an installed Brellow once, the way a user would: under PREFIX it takes
# bin/brellow and libexec/brellow/brellowd, starts the helper on a session bus
# of its own with a temporary home, asks for a pass with `brellow compact
# --wait` and ends the helper with `brellow quit`. The settings ask for 7z
# archives and secure removal, so the item is packed and removed only when the
# helper finds the 7za and srm installed beside it (the zip fallback would
# make a .zip). Exit status 0 when the item became item.txt.7z, 77 when the
# machine has Trash folders on other volumes (a pass would touch them).
set -euo pipefail

prefix=${1:?usage: run-installed.sh PREFIX}
cli=$prefix/bin/brellow
helper=$prefix/libexec/brellow/brellowd

work=$(mktemp -d "${TMPDIR:-/tmp}/brellow-installed-XXXXXX")
trap 'rm -rf "$work"' EXIT

# A pass works through every Trash folder of the user, not only the home one.
uid=$(id -u)
while read -r _ _ _ _ mountPoint _; do
  mountPoint=$(printf '%b' "${mountPoint//\\/\\0}")
  if [ -d "$mountPoint/.Trash-$uid/files" ] || [ -d "$mountPoint/.Trash/$uid/files" ]; then
    echo "SKIP: $mountPoint has a Trash folder of this user; a pass would touch it"
    exit 77
  fi
done </proc/self/mountinfo

export HOME=$work/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
trash=$XDG_DATA_HOME/Trash
mkdir -p "$trash/files" "$trash/info" "$XDG_CONFIG_HOME/brellow"
printf '{"mArchiveFormatPopUpButton":"7z","mSecureDeleteCheckbox":true,"m1RandomStored":true}\n' \
  >"$XDG_CONFIG_HOME/brellow/com.ostrella.brellow.json"
echo "trashed text" >"$trash/files/item.txt"
# Trashed a while ago: a file still being written waits for a later pass.
touch -d "1 hour ago" "$trash/files/item.txt"

export cli helper work
unset DBUS_SESSION_BUS_ADDRESS
timeout 120 dbus-run-session -- bash -euo pipefail -c '
  "$helper" 2>"$work/helper.log" &
  helperPid=$!
  # The helper answers once it has subscribed; each try waits a second.
  for _ in $(seq 30); do
    if "$cli" status >/dev/null; then break; fi
  done
  "$cli" compact --wait
  "$cli" quit
  wait "$helperPid"
' 2> >(grep -v "Failed to set fd limit" >&2) || {
  echo "FAIL: the installed programs did not run a pass and quit" >&2
  cat "$work/helper.log" >&2
  exit 1
}

if [ ! -f "$trash/files/item.txt.7z" ] || [ -e "$trash/files/item.txt" ]; then
  echo "FAIL: the item was not packed by the installed 7za and removed by the installed srm" >&2
  ls -la "$trash/files" >&2
  cat "$work/helper.log" >&2
  exit 1
fi
if ! grep -q "Secure delete old item named: " "$work/helper.log"; then
  echo "FAIL: the installed helper did not remove the item securely" >&2
  cat "$work/helper.log" >&2
  exit 1
fi
echo "OK: $prefix packed item.txt into item.txt.7z and removed it with its srm"
