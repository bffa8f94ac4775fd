#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit and integration tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the real-window tests, the layering check and the
# Windows build under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh"
"$root/scripts/check-layers.sh"

echo "== sanitizer build: unit and integration tests"
cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVEKMORA_SANITIZE=ON -DVEKMORA_WERROR=ON \
      -DVEKMORA_E2E=OFF -DVEKMORA_BENCH=OFF >/dev/null
cmake --build "$root/build/asan" -j"$jobs"
ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs"

echo "== release build: real-window and simulator tests"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKMORA_WERROR=ON >/dev/null
cmake --build "$root/build/release" -j"$jobs"
ctest --test-dir "$root/build/release" --output-on-failure -L e2e

if [ -x "$root/scripts/check-windows.sh" ]; then
  echo "== Windows build under Wine"
  "$root/scripts/check-windows.sh"
fi
