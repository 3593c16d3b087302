#!/usr/bin/env bash
# Each manual page of the folder formats without a warning from man and groff
# and has the usual sections; brellow's page names every command and option
# that the program's own help names.
#
#   test-man-pages.sh MAN_DIR [BRELLOW]
set -euo pipefail

dir=${1:?usage: test-man-pages.sh MAN_DIR [BRELLOW]}
cli=${2-}
command -v man >/dev/null || { echo "SKIP: man is not installed"; exit 77; }

status=0
for page in "$dir"/*.[1-8]; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $(basename "$page"): $warnings" >&2
    status=1
  fi
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES "SEE ALSO"; do
    grep -q "^\.SH \"\?$section\"\?$" "$page" || { echo "FAIL: $(basename "$page") has no $section" >&2; status=1; }
  done
done

if [ -n "$cli" ]; then
  page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$dir/brellow.1" 2>/dev/null)
  help=$(LANGUAGE=C "$cli" --help)
  # The commands: the first word of each indented line of the help's list.
  commands=$(sed -n 's/^  \([a-z][a-z-]*\)\( .*\)\?$/\1/p' <<<"$help" | sort -u)
  for command in $commands; do
    help+=$'\n'$(LANGUAGE=C "$cli" "$command" --help)
  done
  for word in $commands $(grep -oE '(^|[ [])--?[a-z][a-z-]*' <<<"$help" | tr -d ' [' | sort -u); do
    grep -qE -- "(^|[^a-z-])$word([^a-z-]|\$)" <<<"$page" || {
      echo "FAIL: brellow's help names $word, its manual page does not" >&2
      status=1
    }
  done
fi
[ "$status" -eq 0 ] && echo "OK: the manual pages in $dir format without warnings"
exit "$status"
