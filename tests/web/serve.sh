# Sourced by the browser scripts: the driver's tools and a local static server for build/web.
# Usage: . tests/web/serve.sh; web_tools_require || exit 1; web_serve_start LOG (sets web_port); web_serve_stop
web_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
web_tools=$web_root/build/web-test
web_server=""
web_port=""

# The driver, playwright-core, as scripts/setup-web.sh installs it from npm into the build tree.
web_driver_version=1.66.1
web_driver=$web_tools/node_modules/playwright-core/package.json

# web_tools_require: true when what the browser scripts run is installed; else says what is missing.
web_tools_require() {
  source "$web_root/scripts/packages.sh"
  packages_require "the browser check" scripts/setup-web.sh "${packages_for_playing[@]}" "${packages_for_web[@]}" \
    "${packages_for_browser_check[@]}" || return 1
  command -v node >/dev/null && [ -f "$web_driver" ] ||
    { echo "FAIL: the browser check needs Node.js and playwright-core, which scripts/setup-web.sh installs"; return 1; }
}

# web_serve_start LOG: a static server for build/web on a free port, told by its first line.
web_serve_start() {
  python3 -u -m http.server 0 --bind 127.0.0.1 -d "$web_root/build/web" >"$1" 2>&1 &
  web_server=$!
  local _
  for _ in $(seq 100); do
    web_port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$1" | head -n1)
    [ -n "$web_port" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the static server did not start"
  cat "$1"
  return 1
}

web_serve_stop() {
  [ -n "$web_server" ] && kill "$web_server" 2>/dev/null
  web_server=""
}
