#!/usr/bin/env bash
# Every translation in translations/ is complete: lupdate brings a copy of each
# .ts file up to date with the sources (as the brellow_lupdate target does),
# and no message of the copy is unfinished (a text the file lacks, or one not
# translated yet), vanished or obsolete (a text the sources no longer have),
# nor missing a plural form. The English file holds only the texts with a
# count. Run `cmake --build build --target brellow_lupdate` and translate what
# this names.
#
#   test-translations.sh LUPDATE SOURCE_DIR
set -euo pipefail

lupdate=${1:?usage: test-translations.sh LUPDATE SOURCE_DIR}
source=${2:?usage: test-translations.sh LUPDATE SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for ts in "$source"/translations/brellow_*.ts; do
  name=${ts##*/}
  cp "$ts" "$work/$name"
  options=(-silent -locations none)
  [ "$name" = brellow_en.ts ] && options+=(-pluralonly)
  (cd "$source" && "$lupdate" "${options[@]}" src/pane src/cli src/shared src/helper -ts "$work/$name")
  python3 - "$work/$name" "$name" <<'PY' || status=1
import sys
import xml.etree.ElementTree as ET

path, name = sys.argv[1], sys.argv[2]
problems = []
for context in ET.parse(path).getroot().iter("context"):
    where = context.findtext("name")
    for message in context.iter("message"):
        source = message.findtext("source")
        translation = message.find("translation")
        kind = translation.get("type") if translation is not None else "missing"
        forms = translation.findall("numerusform") if translation is not None else []
        if kind in ("unfinished", "vanished", "obsolete", "missing"):
            problems.append(f"{kind}: {where}: {source!r}")
        elif message.get("numerus") == "yes" and any(not (form.text or "").strip() for form in forms):
            problems.append(f"a plural form missing: {where}: {source!r}")
for problem in problems:
    print(f"FAIL: {name}: {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
PY
done
[ "$status" -eq 0 ] && echo "PASS: every translation is complete"
exit "$status"
