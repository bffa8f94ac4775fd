#!/usr/bin/env bash
# Installs what the Windows build and its check under Wine need on a Debian 12 machine; quiet when all is there.
# Usage: scripts/setup-windows.sh
set -euo pipefail

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(
  g++-mingw-w64-i686 cmake
  wine wine32:i386
  xvfb openbox xdotool wmctrl imagemagick x11-utils
  fonts-ipafont-gothic locales
)

# wine32 lives on the i386 architecture, which a fresh amd64 machine does not have.
updated=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture"
  $sudo dpkg --add-architecture i386
  $sudo apt-get update -qq
  updated=1
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  [ $updated -eq 1 ] || $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine derives the ANSI code page from the locale: ja_JP.UTF-8 gives 932.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  echo "Generating the ja_JP.UTF-8 locale"
  if grep -qE '^#\s*ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    $sudo sed -i -E 's/^#\s*(ja_JP.UTF-8 UTF-8)/\1/' /etc/locale.gen
  elif ! grep -qE '^ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
fi
