#!/usr/bin/env bash
# Installs what only the Windows release needs (the README's two commands do without it),
# and only what is missing. Debian 12, as root (or with sudo).
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev patch qt6-base-dev qt6-base-dev-tools
          cmake ninja-build wine wine64 nsis xvfb xauth fonts-wqy-microhei zip unzip)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
