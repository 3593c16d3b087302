#!/usr/bin/env bash
# Builds the Debian package in build/, checks it with lintian, appstreamcli,
# desktop-file-validate and man (tests/install/lint-package.sh: any error or
# warning fails), installs it on this machine with apt, and runs the installed
# programs once: `brellow status` without a helper, in English
# (expects "not running", exit status 3), then a pass of the installed
# brellowd on a session bus of its own (tests/install/run-installed.sh).
# A package that was not installed before is removed again afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo)
fi

rm -f build/brellow_*.deb
(cd build && cpack -G DEB)
debs=(build/brellow_*.deb)
bash tests/install/lint-package.sh "${debs[0]}"

wasInstalled=false
if dpkg-query -W -f='${Status}' brellow 2>/dev/null | grep -q "install ok installed"; then
  wasInstalled=true
fi
removeAgain() {
  if ! $wasInstalled; then
    "${SUDO[@]}" flock /tmp/apt.lock apt-get remove -y -q brellow </dev/null >/dev/null
  fi
}
trap removeAgain EXIT

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" flock /tmp/apt.lock apt-get install -y -q --no-install-recommends "./${debs[0]}" </dev/null

set +e
answer=$(unset DBUS_SESSION_BUS_ADDRESS; LANGUAGE=en dbus-run-session -- brellow status 2>/dev/null)
status=$?
set -e
if [ "$status" -ne 3 ] || [ "${answer%%$'\n'*}" != "not running" ]; then
  echo "FAIL: the installed brellow status gave \"$answer\", exit status $status" >&2
  exit 1
fi
echo "OK: the installed brellow status says \"not running\" (exit status 3)"

# The manual page answers, and bash finds the completion where
# bash-completion looks for it.
# (Minimal container images tell dpkg to leave manual pages out.)
if grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  echo "SKIP: dpkg leaves manual pages out on this machine; man brellow not tried"
else
  man -w brellow >/dev/null || { echo "FAIL: man brellow finds no manual page" >&2; exit 1; }
fi
bash tests/install/test-completion.sh --installed

# The installed user unit as the user's manager loads it (its manual page is
# not looked up: minimal images leave manual pages out); systemd-analyze
# reports problems on its output, so any output fails.
unitRuntime=$(mktemp -d)
unitWarnings=$(XDG_RUNTIME_DIR=$unitRuntime systemd-analyze --user --man=no verify /usr/lib/systemd/user/brellowd.service 2>&1) ||
  { echo "FAIL: systemd-analyze verify brellowd.service: $unitWarnings" >&2; exit 1; }
rm -rf "$unitRuntime"
if [ -n "$unitWarnings" ]; then
  echo "FAIL: systemd-analyze verify brellowd.service warns: $unitWarnings" >&2
  exit 1
fi
echo "OK: the installed user unit brellowd.service verifies"

bash tests/install/run-installed.sh /usr
