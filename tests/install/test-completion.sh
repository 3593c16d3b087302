#!/usr/bin/env bash
# Tab completion of brellow in bash, on a temporary home with a Trash of
# packed items: bash with bash-completion and brellow's completion loaded
# completes each line of the table below as a Tab would (the completion
# function fills COMPREPLY, compgen-style), and the answer must be exactly the
# expected one.
#
#   test-completion.sh COMPLETION_FILE   the file itself (the source tree's)
#   test-completion.sh --installed       the one bash-completion finds on its own
set -euo pipefail

completion=${1:?usage: test-completion.sh COMPLETION_FILE | --installed}
[ "$completion" = --installed ] || completion=$(realpath "$completion")
loader=/usr/share/bash-completion/bash_completion
[ -r "$loader" ] || { echo "SKIP: bash-completion is not installed"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/brellow-completion-XXXXXX")
trap 'rm -rf "$work"' EXIT

# A Trash with: an archive Brellow packed (its item's name has a space), one
# packed when the first name was taken (the item is report.odt, the archive
# "report.odt 1.7z"), one whose name was percent-escaped in its info, a zip
# the user trashed (no item name but its own), an item not packed yet, and a
# hidden leftover.
trash=$work/data/Trash
mkdir -p "$trash/files" "$trash/info" "$work/cwd/folder one" "$work/cwd/folder two"
touch "$work/cwd/file"
packed() { # ARCHIVE PATH [unmarked]
  echo packed >"$trash/files/$1"
  printf '[Trash Info]\nPath=%s\nDeletionDate=2026-12-01T10:00:00\n' "$2" >"$trash/info/$1.trashinfo"
  [ "${3-}" = unmarked ] || echo "X-Brellow-OriginalSize=7" >>"$trash/info/$1.trashinfo"
}
packed "notes one.txt.zip" "/home/u/notes%20one.txt.zip"
packed "report.odt 1.7z" "/home/u/Documents/report.odt.7z"
packed "100% done.txt.zip" "/home/u/100%25%20done.txt.zip"
packed "own.zip" "/home/u/own.zip" unmarked
echo item >"$trash/files/plain.txt"
echo leftover >"$trash/files/.brellow-unpack.zip"

export work completion loader
export XDG_DATA_HOME=$work/data HOME=$work/home
cd "$work/cwd"
# Each case: the words of the line, the last one being completed, then "::"
# and the completions expected, one per line, in any order.
bash --norc --noprofile <<'EOF'
set -o pipefail
source "$loader"
if [ "$completion" = --installed ]; then
  __load_completion brellow || { echo "FAIL: bash-completion finds no completion for brellow" >&2; exit 1; }
else
  source "$completion"
fi
complete -p brellow >/dev/null || { echo "FAIL: no completion is registered for brellow" >&2; exit 1; }

failures=0
check() { # WORD... :: EXPECTED...
  local words=() expected=()
  while [ "$1" != "::" ]; do words+=("$1"); shift; done
  shift
  expected=("$@")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE="${words[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  local function
  function=$(complete -p brellow | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  "$function" brellow "${words[-1]}" "${words[-2]}"
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed 's|/$||' | LC_ALL=C sort)
  want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
  if [ "$got" != "$want" ]; then
    echo "FAIL: completing '${words[*]}' gave [${got//$'\n'/|}], expected [${want//$'\n'/|}]" >&2
    failures=$((failures + 1))
  fi
}

check brellow "" :: status start compact cancel quit list extract restore rm empty help
check brellow co :: compact
check brellow - :: --help --version
check brellow help re :: restore
check brellow compact - :: --wait --help
check brellow status - :: --help
check brellow list --a :: --archives
check brellow empty - :: --older-than --yes --help
check brellow rm --y :: --yes
check brellow restore - :: --original --all --newest --help
# Item names and archive names; a name of several words as typed with a
# backslash or an opening quote.
check brellow restore "" :: "notes one.txt" "notes one.txt.zip" report.odt "report.odt 1.7z" \
  "100% done.txt" "100% done.txt.zip" own.zip plain.txt
check brellow restore rep :: report.odt "report.odt 1.7z"
check brellow restore 'notes\ o' :: "notes one.txt" "notes one.txt.zip"
check brellow extract "'notes o" :: "notes one.txt" "notes one.txt.zip"
check brellow list 100 :: "100% done.txt" "100% done.txt.zip"
# list, restore and rm take every item, packed or not; extract archives.
check brellow rm pl :: plain.txt
check brellow restore pl :: plain.txt
check brellow list o :: own.zip
check brellow restore ow :: own.zip
check brellow restore notes.txt :: 
check brellow extract plain :: 
# After -o a folder; after --original any path.
check brellow extract notes -o "" :: "folder one" "folder two"
check brellow restore --original fi :: file
exit $((failures > 0))
EOF
echo "OK: bash completes brellow's commands, options and the item names of the Trash ($completion)"

# fish, with the completion beside the bash one (the source tree's, or the one
# installed in fish's vendor folder).
command -v fish >/dev/null || { echo "SKIP: fish is not installed"; exit 0; }
if [ "$completion" = --installed ]; then
  fishCompletion=$(pkg-config --variable=completionsdir fish 2>/dev/null || echo /usr/share/fish/vendor_completions.d)/brellow.fish
else
  fishCompletion=${completion%.bash}.fish
fi
[ -r "$fishCompletion" ] || { echo "FAIL: no fish completion at $fishCompletion" >&2; exit 1; }
fishCompletes() { # LINE EXPECTED...
  local got want
  got=$(fish --no-config -c "source '$fishCompletion'; complete -C '$1'" | cut -f1 | LC_ALL=C sort)
  shift
  want=$(printf '%s\n' "$@" | LC_ALL=C sort)
  [ "$got" = "$want" ] || { echo "FAIL: fish completes to [${got//$'\n'/|}], expected [${want//$'\n'/|}]" >&2; exit 1; }
}
fishCompletes "brellow " status start compact cancel quit list extract restore rm empty help
fishCompletes "brellow rm pl" plain.txt
fishCompletes "brellow restore rep" report.odt "report.odt 1.7z"
fishCompletes "brellow extract 100" "100% done.txt" "100% done.txt.zip"
fishCompletes "brellow restore ow" own.zip
fishCompletes "brellow restore pl" plain.txt
fishCompletes "brellow extract pl"
echo "OK: fish completes brellow's commands and the item names of the Trash ($fishCompletion)"
