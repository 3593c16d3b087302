#!/usr/bin/env bash
# Installs the build into a temporary prefix, and with DESTDIR into a staging
# folder, and runs each installed tree once (run-installed.sh).
set -euo pipefail

build=${1:?usage: test-install.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brellow-install-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

checkTree() {
  local root=$1
  for program in bin/brellow libexec/brellow/brellowd libexec/brellow/srm; do
    [ -x "$root/$program" ] || fail "$root/$program is missing"
  done
  [ "$(readlink "$root/libexec/brellow/7za")" = /usr/bin/7za ] || fail "$root/libexec/brellow/7za is not a link to /usr/bin/7za"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
checkTree "$work/prefix"
bash "$here/run-installed.sh" "$work/prefix"

# With DESTDIR everything lands below the staging folder, the prefix itself
# stays untouched.
prefix=/opt/brellow-install-test-$$
DESTDIR="$work/stage" cmake --install "$build" --prefix "$prefix" >/dev/null
[ ! -e "$prefix" ] || fail "installing with DESTDIR wrote into $prefix"
checkTree "$work/stage$prefix"
bash "$here/run-installed.sh" "$work/stage$prefix"
