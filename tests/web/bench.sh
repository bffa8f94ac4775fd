#!/usr/bin/env bash
# The browser tab's share of a processor core and its frame intervals, with the low-power wait (the page's
# default) and with the yielding wait (?low-power=0), each with the low-latency present (the page's default)
# and without (?low-latency=0), and as a phone played by touch with its processor slowed four times, in
# headless Chromium. Part of scripts/bench-pacing.sh.
# Usage: tests/web/bench.sh [SECONDS]   (builds build/web/ first)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-20}
source "$root/tests/web/serve.sh"
web_tools_require || exit 1
"$root/scripts/build-web.sh" >/dev/null

work=$(mktemp -d)
cleanup() {
  web_serve_stop
  rm -rf "$work"
}
trap cleanup EXIT
web_serve_start "$work/server.log" || exit 1
NODE_PATH=$web_tools/node_modules node "$root/tests/web/bench_pacing.cjs" "http://127.0.0.1:$web_port/" "$seconds"
