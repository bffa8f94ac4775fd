#!/usr/bin/env bash
# Builds the game for a browser tab into build/web/ (index.html, vekmora.js, vekmora.wasm, the manifest,
# icons and service worker) with Debian's Emscripten, offline and without its ports. Text comes from a glyph
# table the host's own build bakes, the icons from its icon tool.
# Installs what the build needs when it is missing: the playing packages (for the host's baker) and
# Emscripten; nothing of the tests.
# Serve the folder to this machine only and open it:
#   python3 -m http.server --bind 127.0.0.1 -d build/web 8000, then http://127.0.0.1:8000/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
jobs=${VEKMORA_JOBS:-8}

packages_install_missing "${packages_for_playing[@]}" "${packages_for_web[@]}"
# Emscripten's optimiser needs acorn, found through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

host=$root/build/web-host
cross=$root/build/web-cmake
out=$root/build/web

echo "== baking the glyph table with the host's text code"
cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DVEKMORA_TESTS=OFF -DVEKMORA_BENCH=OFF \
      -DVEKMORA_E2E=OFF >/dev/null
cmake --build "$host" --target vekmora_baked_glyphs vekmora_web_icons -j"$jobs" >/dev/null

echo "== building with Emscripten"
# emcmake names the command it runs on standard error; errors still show.
emcmake cmake -S "$root" -B "$cross" -DCMAKE_BUILD_TYPE=Release -DVEKMORA_WERROR=ON \
        -DVEKMORA_BAKED_GLYPHS="$host/tools/glyphs/baked_glyphs.cpp" -DVEKMORA_WEB_ICONS="$host/web-icons" >/dev/null 2> >(grep -v '^configure: ' >&2)
cmake --build "$cross" -j"$jobs" >/dev/null

mkdir -p "$out"
cp "$cross"/page/* "$out/"
echo "Built build/web. Serve it to this machine only with"
echo "  python3 -m http.server --bind 127.0.0.1 -d build/web 8000"
echo "and open http://127.0.0.1:8000/"
