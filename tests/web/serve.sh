# Sourced by the browser scripts: the driver's tools and a local static server for build/web.
# Usage: . tests/web/serve.sh; web_tools_install; web_serve_start LOG (sets web_port); web_serve_stop
web_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
web_tools=$web_root/build/web-test
web_server=""
web_port=""

# Debian's Chromium, and playwright-core in the build tree; it must never fetch a browser of its own.
web_tools_install() {
  source "$web_root/scripts/packages.sh"
  packages_install_missing chromium python3
  # Node may come from elsewhere than Debian's packages, with its own npm.
  command -v npm >/dev/null || packages_install_missing nodejs npm
  mkdir -p "$web_tools"
  if [ ! -f "$web_tools/node_modules/playwright-core/package.json" ]; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$web_tools" --no-save --ignore-scripts --no-audit \
      --no-fund playwright-core@1.66.1 >/dev/null
  fi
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
