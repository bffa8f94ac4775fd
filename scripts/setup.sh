#!/usr/bin/env bash
# Installs what building, playing and testing need on a Debian 12 machine (scripts/setup-play.sh's packages,
# and the test, package, fuzz and soak tools); does nothing when all is there. scripts/test.sh runs it first,
# with scripts/setup-windows.sh and scripts/setup-web.sh; the checks themselves install nothing.
# Usage: scripts/setup.sh [extra Debian packages...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
packages_install_missing "${packages_for_playing[@]}" "${packages_for_tests[@]}" "$@"
