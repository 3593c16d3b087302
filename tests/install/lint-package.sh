#!/usr/bin/env bash
# Checks a built Debian package the way a distribution would: lintian finds no
# error and no warning, the AppStream metadata and the desktop entries it
# holds validate, and its manual pages format without a warning.
#
#   lint-package.sh PACKAGE.deb
set -euo pipefail

deb=${1:?usage: lint-package.sh PACKAGE.deb}
work=$(mktemp -d "${TMPDIR:-/tmp}/brellow-lint-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in lintian appstreamcli desktop-file-validate man; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

# Every tag lintian shows, infos too, is printed; errors and warnings fail.
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log" >&2
  fail "lintian reports errors or warnings on $deb"
}
cat "$work/lintian.log"
echo "OK: lintian finds no error and no warning in $(basename "$deb")"

dpkg-deb -x "$deb" "$work/root"

metainfo=("$work"/root/usr/share/metainfo/*.metainfo.xml)
if [ -e "${metainfo[0]}" ]; then
  for file in "${metainfo[@]}"; do
    appstreamcli validate --no-net "$file" || fail "appstreamcli rejects $(basename "$file")"
  done
  # The metadata together with the desktop entry and icon it names.
  appstreamcli validate-tree --no-net "$work/root" || fail "appstreamcli rejects the package's tree"
elif [ -e "$work/root/usr/bin/brellow-settings" ]; then
  fail "the package has the settings window but no AppStream metadata"
fi

for entry in "$work"/root/usr/share/applications/*.desktop; do
  [ -e "$entry" ] || continue
  out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
done

for page in "$work"/root/usr/share/man/man*/*; do
  [ -e "$page" ] || continue
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page") formats with warnings: $warnings"
done
echo "OK: the AppStream metadata, the desktop entries and the manual pages validate"
