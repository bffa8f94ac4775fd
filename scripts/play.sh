#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKMORA_TESTS=OFF \
      -DVEKMORA_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target vekmora -j"$(nproc)"
exec "$root/build/release/vekmora"
