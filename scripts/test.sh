#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit and integration tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the real-window tests, the layering check, the
# packages and the Windows build under Wine, the fuzz targets, the soak and the browser build.
# Setup comes first and once; the checks after it install nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/common.sh"

# Each check runs through bash, so a script that lost its run bit still runs instead of being skipped.
step() {
  echo "== $1"
  bash "$root/$2" "${@:3}"
}

echo "== setup: what the checks below use"
bash "$root/scripts/setup.sh"
bash "$root/scripts/setup-windows.sh"
bash "$root/scripts/setup-web.sh"

step "layering" scripts/check-layers.sh

echo "== sanitizer build: unit and integration tests"
cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVEKMORA_SANITIZE=ON -DVEKMORA_WERROR=ON \
      -DVEKMORA_TESTS=ON -DVEKMORA_E2E=OFF -DVEKMORA_BENCH=OFF >/dev/null
cmake --build "$root/build/asan" -j"$jobs"
ctest --test-dir "$root/build/asan" --output-on-failure --no-tests=error -j"$jobs"

echo "== release build: real-window and simulator tests"
# Tests switched on by name: a tree configured without them (by hand, or an older play.sh) gets them back.
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKMORA_WERROR=ON \
      -DVEKMORA_TESTS=ON -DVEKMORA_E2E=ON >/dev/null
cmake --build "$root/build/release" -j"$jobs"
ctest --test-dir "$root/build/release" --output-on-failure -L e2e --no-tests=error

# Further checks, one line each; every one exits non-zero on failure.
step "packages: launcher, icons, metainfo, manual pages, .deb" scripts/check-package.sh
step "Windows build under Wine" scripts/check-windows.sh
step "fuzz targets, a minute in all" scripts/fuzz.sh 60
step "soak, short form" scripts/soak.sh --short
step "browser build in headless Chromium" tests/web/run.sh
