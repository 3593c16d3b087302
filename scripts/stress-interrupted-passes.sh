#!/usr/bin/env bash
# Kills brellowd at random moments of its passes, ROUNDS times (default 20),
# starting it again each time, then runs two helpers at once on the same
# Trash, and checks that the Trash is left as one finished pass would leave
# it: every item either still in the Trash or inside exactly one archive that
# tests whole and holds it unchanged, no partial archive, no hidden leftover,
# no trash info without its entry. Runs on a private session bus with a
# temporary home; never touches the user's own files.
#
#   scripts/stress-interrupted-passes.sh [ROUNDS]
set -euo pipefail

if [[ -z "${BRELLOW_STRESS_BUS:-}" ]]; then
    export BRELLOW_STRESS_BUS=1
    exec dbus-run-session -- "$0" "$@"
fi

rounds=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
helper="$root/build/libexec/brellow/brellowd"
[[ -x "$helper" ]] || { echo "build first: $helper is missing" >&2; exit 1; }

work=$(mktemp -d)
monitor=
trap '[[ -n "$monitor" ]] && kill "$monitor" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/runtime"
files="$XDG_DATA_HOME/Trash/files"
info="$XDG_DATA_HOME/Trash/info"
mkdir -p "$files" "$info" "$XDG_CONFIG_HOME/brellow" "$XDG_RUNTIME_DIR" "$work/expected"
chmod 700 "$XDG_RUNTIME_DIR"
log="$work/helper.log"
reports="$work/reports"

dbus-monitor --session "interface='com.ostrella.Brellow',member='ComOstrellaBrellowDStatusNotification'" \
    > "$reports" 2>/dev/null &
monitor=$!

send() {
    dbus-send --session --type=signal /com/ostrella/Brellow "com.ostrella.Brellow.ComOstrellaBrellow${1}Notification" \
        string:com.ostrella.brellow
}
readies() { grep -c '"READY"' "$reports" || true; }
wait_for_readies() { # COUNT
    for _ in $(seq 1 1200); do
        (( $(readies) >= $1 )) && return 0
        sleep 0.1
    done
    echo "no READY after two minutes" >&2
    return 1
}
start_helper() { # starts a helper in a process group of its own; its pid in $!
    setsid "$helper" 2>> "$log" &
    for _ in $(seq 1 100); do
        grep -q "Brellow Helper Startup" "$log" 2>/dev/null && [[ $(grep -c "Brellow Helper Startup" "$log") -ge $1 ]] &&
            return 0
        sleep 0.05
    done
}

# Trashes an item as a file manager does (info first), both an hour old, and
# keeps a copy to compare against.
trash_item() { # NAME KIND
    local name=$1
    case $2 in
        big) head -c $((2 * 1024 * 1024 + RANDOM * 16)) /dev/urandom > "$files/$name" ;;
        small) printf 'item %s\n' "$name" > "$files/$name" ;;
        folder) mkdir "$files/$name"; printf one > "$files/$name/one"; head -c 300000 /dev/urandom > "$files/$name/two" ;;
    esac
    cp -a "$files/$name" "$work/expected/$name"
    printf '[Trash Info]\nPath=/home/u/%s\nDeletionDate=2026-01-02T03:04:05\n' "$name" > "$info/$name.trashinfo"
    touch -h -d '1 hour ago' "$info/$name.trashinfo"
    find "$files/$name" -exec touch -h -d '1 hour ago' {} +
}

startups=0
kills_alone=0
kills_group=0
for round in $(seq 1 "$rounds"); do
    trash_item "r$round-big.bin" big
    trash_item "r$round-note.txt" small
    trash_item "r$round dir" folder
    if (( round % 2 )); then
        echo '{"mSecureDeleteCheckbox": true}' > "$XDG_CONFIG_HOME/brellow/com.ostrella.brellow.json"
    else
        echo '{}' > "$XDG_CONFIG_HOME/brellow/com.ostrella.brellow.json"
    fi
    startups=$((startups + 1))
    start_helper "$startups"
    pid=$!
    send CompactNow
    sleep "$((RANDOM % 30 / 10)).$((RANDOM % 10))"
    if (( RANDOM % 2 )); then
        kill -KILL "$pid"; kills_alone=$((kills_alone + 1))
    else
        kill -KILL -- "-$pid"; kills_group=$((kills_group + 1))
    fi
    wait "$pid" 2>/dev/null || true
done

# Two helpers at once, told once to compact; they finish what the killed ones
# left and pack the last items.
trash_item "last-big.bin" big
trash_item "last dir" folder
startups=$((startups + 1)); start_helper "$startups"; first=$!
startups=$((startups + 1)); start_helper "$startups"; second=$!
sleep 1  # their start-up announcements are in
before=$(readies)
send CompactNow
wait_for_readies $((before + 2))
send Quit
wait "$first" "$second" 2>/dev/null || true

set +e
python3 - "$files" "$info" "$work/expected" "$work/check" <<'EOF'
import filecmp, os, subprocess, sys
files, info, expected, check = sys.argv[1:]
items = set(os.listdir(expected))
found = {item: 0 for item in items}
problems = []

def same(a, b):
    if os.path.isdir(a):
        return os.path.isdir(b) and all(
            filecmp.cmp(os.path.join(a, n), os.path.join(b, n), shallow=False) for n in os.listdir(a)
        ) and sorted(os.listdir(a)) == sorted(os.listdir(b))
    return filecmp.cmp(a, b, shallow=False)

archives = 0
for n, name in enumerate(sorted(os.listdir(files))):
    path = os.path.join(files, name)
    if name.startswith("."):
        problems.append("hidden leftover: " + name)
        continue
    if not os.path.exists(os.path.join(info, name + ".trashinfo")):
        problems.append("no trash info: " + name)
    if name in items:
        found[name] += 1
        if not same(os.path.join(expected, name), path):
            problems.append("item changed: " + name)
        continue
    if not name.endswith(".zip"):
        problems.append("entry nobody trashed: " + name)
        continue
    archives += 1
    out = os.path.join(check, str(n))
    os.makedirs(out)
    plain = out + ".zip"
    os.link(path, plain)
    if subprocess.run(["7za", "t", plain], capture_output=True).returncode != 0 or \
            subprocess.run(["7za", "x", "-y", "-o" + out, plain], capture_output=True).returncode != 0:
        problems.append("partial archive: " + name)
        continue
    held = os.listdir(out)
    if len(held) != 1 or held[0] not in items:
        problems.append("archive holds %s: %s" % (held, name))
        continue
    found[held[0]] += 1
    if not same(os.path.join(expected, held[0]), os.path.join(out, held[0])):
        problems.append("archive content differs: " + name)
for entry in os.listdir(info):
    if not os.path.lexists(os.path.join(files, entry[:-len(".trashinfo")])):
        problems.append("info without its entry: " + entry)
for item, count in sorted(found.items()):
    if count != 1:
        problems.append("%s found %d times" % (item, count))
left = sum(1 for name in os.listdir(files) if name in items)
print("items trashed: %d, archives: %d, items still in the Trash: %d" % (len(items), archives, left))
for problem in problems:
    print("PROBLEM: " + problem)
sys.exit(1 if problems else 0)
EOF
status=$?
echo "rounds: $rounds (helper killed alone: $kills_alone, with its process group: $kills_group), then two helpers at once"
for line in "Removed a partial archive left by an interrupted pass" "Finishing the interrupted removal" \
            "Removed trash info without its item" "Waiting for another compaction pass" "Secure delete old item named: .*\.srm-"; do
    printf '%6d  %s\n' "$(grep -c -- "$line" "$log" || true)" "$line"
done
exit $status
