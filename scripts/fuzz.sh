#!/usr/bin/env bash
# Builds the libFuzzer targets with Debian's clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# runs each from its committed seeds for its share of the time, prints the executions each reached and
# fails on any finding (the input that found it is kept in build/fuzz/findings/).
# Usage: scripts/fuzz.sh [SECONDS]   (default 60, shared evenly among the targets)
# Adding a target: write fuzz/fuzz_NAME.cpp defining LLVMFuzzerTestOneInput, add NAME to FUZZ_TARGETS in
# fuzz/CMakeLists.txt, and commit a few small seeds in fuzz/corpus/NAME/.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build/fuzz
source "$root/scripts/common.sh"

source "$root/scripts/packages.sh"
packages_require "the fuzz targets" scripts/setup.sh "${packages_for_playing[@]}" "${packages_for_tests[@]}" || exit 1

read -ra targets < <(sed -n 's/^set(FUZZ_TARGETS \(.*\))$/\1/p' "$root/fuzz/CMakeLists.txt")
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in fuzz/CMakeLists.txt"; exit 1; }

echo "== fuzz: build (${targets[*]})"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKMORA_FUZZ=ON \
  -DVEKMORA_SANITIZE=ON -DVEKMORA_TESTS=OFF -DVEKMORA_BENCH=OFF -DVEKMORA_E2E=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null &&
  cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}" >/dev/null || { echo "fuzz: build failed"; exit 1; }

share=$(( seconds / ${#targets[@]} ))
[ $share -ge 1 ] || share=1
status=0
mkdir -p "$build/findings"
for name in "${targets[@]}"; do
  # the run's corpus grows in the build folder; the committed seeds stay as they are
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  log=$build/$name.log
  "$build/fuzz/fuzz_$name" -max_total_time=$share -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$name-" "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1
  result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ $result -eq 0 ]; then
    echo "fuzz $name: ${runs:-?} executions in ${share}s, clean"
  else
    echo "FAIL: fuzz $name (status $result); the input is in build/fuzz/findings/:"
    grep -E 'ERROR|SUMMARY|#[0-9]+ 0x' "$log" | head -20
    status=1
  fi
done
exit $status
