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
  checkUnit "$root" "$2"
}

# The user unit names the helper of its own tree, and systemd-analyze finds
# nothing in it to warn about (it says so on its output, not by its status).
checkUnit() {
  local root=$1 prefix=$2 unit=$1/lib/systemd/user/brellowd.service
  [ -f "$unit" ] || fail "$unit is missing"
  grep -qx "ExecStart=$prefix/libexec/brellow/brellowd" "$unit" || fail "$unit does not start $prefix/libexec/brellow/brellowd"
  if ! command -v systemd-analyze >/dev/null; then
    echo "SKIP: systemd-analyze is not installed; $unit not verified"
    return
  fi
  # The unit as the user's manager would load it, with the helper it names
  # where it will be once installed.
  local runtime warnings
  runtime=$(mktemp -d "$work/runtime-XXXXXX")
  sed "s|^ExecStart=.*|ExecStart=$root/libexec/brellow/brellowd|" "$unit" >"$runtime/brellowd.service"
  warnings=$(XDG_RUNTIME_DIR=$runtime systemd-analyze --user --man=no verify "$runtime/brellowd.service" 2>&1) ||
    fail "systemd-analyze verify failed: $warnings"
  [ -z "$warnings" ] || fail "systemd-analyze verify warns: $warnings"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
checkTree "$work/prefix" "$work/prefix"
bash "$here/run-installed.sh" "$work/prefix"

# With DESTDIR everything lands below the staging folder, the prefix itself
# stays untouched.
prefix=/opt/brellow-install-test-$$
DESTDIR="$work/stage" cmake --install "$build" --prefix "$prefix" >/dev/null
[ ! -e "$prefix" ] || fail "installing with DESTDIR wrote into $prefix"
checkTree "$work/stage$prefix" "$prefix"
bash "$here/run-installed.sh" "$work/stage$prefix"
