#!/usr/bin/env bash
# Installs what building, playing and testing need on a Debian 12 machine (scripts/setup-play.sh's packages,
# and the test and package tools); does nothing when all is there.
# Usage: scripts/setup.sh [extra Debian packages...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"

# One group per line; add a package to the line of what needs it.
packages=(
  "${packages_for_playing[@]}"
  libgtest-dev libbenchmark-dev libpng-dev libxtst-dev
  xvfb xauth xdotool openbox wmctrl imagemagick x11-utils
  ffmpeg
  dpkg-dev lintian desktop-file-utils appstream groff man-db
  "$@"
)

packages_install_missing "${packages[@]}"
