#!/usr/bin/env bash
# Builds the Debian package from the build, checks what it holds and declares,
# and runs the programs unpacked from it once.
set -euo pipefail

build=${1:?usage: test-package.sh BUILD_DIR SOURCE_DIR}
source=${2:?usage: test-package.sh BUILD_DIR SOURCE_DIR}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brellow-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack could not build the package"
}
debs=("$work"/brellow_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single brellow_*.deb was made"
deb=${debs[0]}

contents=$(dpkg -c "$deb")
holds() { grep -qE " \./$1( |\$)" <<<"$contents"; }
for path in usr/bin/brellow usr/libexec/brellow/brellowd usr/libexec/brellow/srm \
            usr/share/icons/hicolor/scalable/apps/brellow.svg usr/share/man/man1/brellow.1.gz \
            usr/share/bash-completion/completions/brellow usr/share/fish/vendor_completions.d/brellow.fish \
            usr/share/doc/brellow/copyright usr/share/doc/brellow/changelog.gz usr/lib/systemd/user/brellowd.service; do
  holds "$path" || fail "the package lacks /$path"
done
# Both in /usr: a relative link, as Debian's policy asks.
holds "usr/libexec/brellow/7za -> \.\./\.\./bin/7za" || fail "the package lacks the link 7za -> ../../bin/7za"
# The window, its launcher, its menu entry, manual page and metadata come together.
if holds usr/bin/brellow-settings; then
  for path in usr/libexec/brellow/BrellowLauncher.app usr/share/applications/brellow-settings.desktop \
              usr/share/man/man1/brellow-settings.1.gz usr/share/metainfo/com.ostrella.brellow.metainfo.xml; do
    holds "$path" || fail "the package has the settings window but not /$path"
  done
fi

depends=$(dpkg-deb -f "$deb" Depends)
for dependency in p7zip-full zip dbus libqt6core6 libqt6dbus6; do
  grep -qE "(^|, )$dependency( |,|\$)" <<<"$depends" || fail "the package does not depend on $dependency: $depends"
done

desktop-file-validate "$source/data/brellow-settings.desktop"

dpkg-deb -x "$deb" "$work/root"
# The package's link 7za -> ../../bin/7za reaches the archiver that its
# dependency p7zip-full installs beside /usr/bin/brellow; the unpacked tree
# gets the same from this machine's.
ln -s /usr/bin/7za "$work/root/usr/bin/7za"

# One version: the package's is the one the settings window shows.
if [ -x "$work/root/usr/bin/brellow-settings" ]; then
  version=$(dpkg-deb -f "$deb" Version)
  shown=$(DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM=xcb "$work/root/usr/bin/brellow-settings" --version)
  [ "$shown" = "brellow-settings $version" ] ||
    fail "the package's version $version is not the window's: $shown"
fi
for entry in "$work"/root/usr/share/applications/*.desktop; do
  [ -e "$entry" ] && desktop-file-validate "$entry"
done

# Without a helper on its bus, `brellow status` says so with exit status 3, in
# the user's language from the translations the package holds.
for language in "en:not running" "de:läuft nicht"; do
  set +e
  answer=$(unset DBUS_SESSION_BUS_ADDRESS
           LANGUAGE=${language%%:*} dbus-run-session -- "$work/root/usr/bin/brellow" status 2>/dev/null)
  status=$?
  set -e
  [ "$status" -eq 3 ] && [ "${answer%%$'\n'*}" = "${language#*:}" ] ||
    fail "LANGUAGE=${language%%:*} brellow status without a helper gave \"$answer\", exit status $status"
done

bash "$here/run-installed.sh" "$work/root/usr"
