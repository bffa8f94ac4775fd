#!/usr/bin/env bash
# Installs what playing needs when it is missing (no test tools), builds the game and the simulator and
# starts the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-play.sh"
# The release tree the tests use too: no option is switched here, so the next test run finds its tests;
# without GoogleTest the configuration leaves them out by itself.
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/release" --target vekmora vekmora-sim -j"$(nproc)"
exec "$root/build/release/vekmora" "$@"
