#!/usr/bin/env bash
# Installs what the build, the tests and the programs need, and only what is missing, so a
# second run costs nothing. Debian 12, as root (or with sudo).
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev libgl-dev libfontconfig-dev pkg-config xvfb xauth imagemagick
          xdotool fonts-wqy-microhei clang libclang-rt-14-dev poppler-utils
          qt6-svg-dev desktop-file-utils appstream shared-mime-info dpkg-dev file xz-utils lintian
          qt6-translations-l10n at-spi2-core python3-pyatspi dbus)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
