#!/usr/bin/env bash
# Installs what building and playing the game need on a Debian 12 machine, and none of the test tools;
# does nothing when all is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
packages_install_missing "${packages_for_playing[@]}"
