#!/usr/bin/env bash
# Installs what building, playing and testing need on a Debian 12 machine; does nothing when all is there.
# Usage: scripts/setup.sh [extra Debian packages...]
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libfontconfig-dev libfreetype-dev libpng-dev
  fonts-ipafont-gothic
  libgtest-dev libbenchmark-dev
  xvfb xdotool openbox wmctrl imagemagick x11-utils
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
