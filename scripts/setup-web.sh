#!/usr/bin/env bash
# Installs what the browser build and its check in headless Chromium need on a Debian 12 machine: the
# playing packages and Emscripten (scripts/build-web.sh's), Debian's Chromium and Node.js, and the driver,
# playwright-core from npm, into build/web-test (never a browser of its own); quiet when all is there.
# Usage: scripts/setup-web.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
source "$root/tests/web/serve.sh"

packages_install_missing "${packages_for_playing[@]}" "${packages_for_web[@]}" "${packages_for_browser_check[@]}"
# Node may come from elsewhere than Debian's packages, with its own npm.
command -v npm >/dev/null || packages_install_missing nodejs npm
if [ ! -f "$web_driver" ]; then
  mkdir -p "$web_tools"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$web_tools" --no-save --ignore-scripts --no-audit \
    --no-fund "playwright-core@$web_driver_version" >/dev/null
fi
