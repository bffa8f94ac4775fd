#!/usr/bin/env bash
# Installs what the Windows build and its check under Wine need on a Debian 12 machine; quiet when all is there.
# Usage: scripts/setup-windows.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"

packages=(
  g++-mingw-w64-i686 cmake libstb-dev
  wine wine32:i386
  xvfb openbox xdotool wmctrl imagemagick x11-utils
  fonts-ipafont-gothic locales unzip
)

# wine32 lives on the i386 architecture, which a fresh amd64 machine does not have.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture"
  $packages_sudo dpkg --add-architecture i386
  packages_update
fi
packages_install_missing "${packages[@]}"

# Wine derives the ANSI code page from the locale: ja_JP.UTF-8 gives 932.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  echo "Generating the ja_JP.UTF-8 locale"
  if grep -qE '^#\s*ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    $packages_sudo sed -i -E 's/^#\s*(ja_JP.UTF-8 UTF-8)/\1/' /etc/locale.gen
  elif ! grep -qE '^ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'ja_JP.UTF-8 UTF-8' | $packages_sudo tee -a /etc/locale.gen >/dev/null
  fi
  $packages_sudo locale-gen >/dev/null
fi
