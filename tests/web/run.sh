#!/usr/bin/env bash
# The browser build in headless Chromium (Debian's), driven by playwright-core from npm: HUD and whole
# frames against the Linux simulator's pixels, keys, pause on a blur, on the window losing the focus and on
# a hidden page, 60 frames a second (also without workers), a quiet console, refused replays; then phones and
# a tablet by touch, installed and offline (phone_test.cjs); their replays verified by the Linux simulator.
# Usage: tests/web/run.sh   (builds build/web/ and the simulator first)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/common.sh"
source "$root/tests/web/serve.sh"
web_tools_require || exit 1

"$root/scripts/build-web.sh"
# The Linux simulator's pictures are what the page must show.
sim=$root/build/release/tools/sim/vekmora-sim
[ -f "$root/build/release/CMakeCache.txt" ] ||
  cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/release" --target vekmora-sim -j"$jobs" >/dev/null

work=$(mktemp -d)
cleanup() {
  web_serve_stop
  rm -rf "$work"
}
trap cleanup EXIT

"$sim" --frames 1 --png "0:$work/start.png" >/dev/null
printf '0 S\n' >"$work/fire.keys"
"$sim" --frames 1 --keys "$work/fire.keys" --png "0:$work/firing.png" >/dev/null
# Whole frames without keys about the 300th, the generator seeded as the page's held clock seeds it
# (browser_test.cjs).
seed=1700000000
mkdir "$work/frames"
pngs=()
for frame in $(seq 290 320); do pngs+=(--png "$frame:$work/frames/$frame.png"); done
"$sim" --frames 321 --seed "$seed" "${pngs[@]}" >/dev/null

web_serve_start "$work/server.log" || exit 1

mkdir "$work/replays"
# Screenshots apart from the simulator's pictures, which both checks read.
shots=${VEKMORA_WEB_SHOTS:-$work/shots}
mkdir -p "$shots"
source "$root/scripts/common.sh"
VEKMORA_TITLE=$VEKMORA_TITLE NODE_PATH=$web_tools/node_modules node "$root/tests/web/browser_test.cjs" "http://127.0.0.1:$web_port/" "$work/start.png" \
  "$work/firing.png" "$shots" "$seed" "$work/frames" "$work/replays"

# A rebuilt page: the same build with a changed script, its page made again as a new build's is.
cp -r "$root/build/web" "$work/rebuilt"
printf '\nvar rebuiltPage = true;\n' >>"$work/rebuilt/vekmora.js"
cmake -DPAGE="$work/rebuilt" -DSOURCE="$root/platform/web" -DTITLE="$VEKMORA_TITLE" -P "$root/cmake/web-page.cmake"
NODE_PATH=$web_tools/node_modules node "$root/tests/web/phone_test.cjs" "http://127.0.0.1:$web_port/" "$work/start.png" \
  "$work/firing.png" "$shots" "$work/replays" "$root/build/web" "$work/rebuilt"

# The replays the page recorded verify in the Linux simulator, as far as they go.
for name in run first touch; do
  file=$work/replays/$name.replay
  reach=$(awk '/^check / { n = $2 } /^[0-9]/ { n = $1 } END { print n + 1 }' "$file")
  said=$("$sim" --replay "$file" 2>&1) && [ "$said" = "replay cut at frame $reach" ] ||
    { echo "FAIL: the browser's $name replay in the Linux simulator: \"$said\""; exit 1; }
  echo "ok  : the browser's $name replay verifies in the Linux simulator ($said)"
done
