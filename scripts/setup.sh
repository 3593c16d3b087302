#!/usr/bin/env bash
# Installs every Debian package that Brellow's build, programs and tests need.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev
  p7zip-full zip unzip coreutils tzdata
  dbus dbus-bin dbus-daemon
  xvfb xauth
  dpkg-dev file desktop-file-utils
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi
  util-linux xdotool imagemagick
  trash-cli libglib2.0-bin gvfs
  qt6-l10n-tools
  lintian appstream man-db bash-completion fish
  clang-format
  python3-dbusmock systemd
)

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${PACKAGES[@]}" </dev/null
