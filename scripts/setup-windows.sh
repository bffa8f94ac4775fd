#!/usr/bin/env bash
# Installs what the Windows build and its check under Wine need on a Debian 12 machine, and the Japanese
# locale Wine takes its code page from; quiet when all is there.
# Usage: scripts/setup-windows.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"

# wine32 lives on the i386 architecture, which a fresh amd64 machine does not have.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture"
  $packages_sudo dpkg --add-architecture i386
  packages_update
fi
packages_install_missing "${packages_for_windows[@]}"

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
