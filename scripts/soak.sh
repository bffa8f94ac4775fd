#!/usr/bin/env bash
# The soak: the simulator built with UndefinedBehaviorSanitizer runs a long game with keys that keep
# changing, holding every frame to the game's invariants (--check), and a second run whose clock starts
# just before its wrap at 2^31-1 and crosses it. Prints the maximum resident memory of each run.
# Usage: scripts/soak.sh [--short]   (the long form: 2,000,000 frames and 1,000,000 across the wrap;
#                                     --short, as CI runs it: 100,000 and 20,000)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/ubsan
source "$root/scripts/common.sh"
frames=2000000 wrapFrames=1000000
[ "${1:-}" = "--short" ] && { frames=100000; wrapFrames=20000; }

source "$root/scripts/packages.sh"
packages_require "the soak" scripts/setup.sh "${packages_for_playing[@]}" "${packages_for_tests[@]}" || exit 1
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKMORA_TESTS=OFF -DVEKMORA_BENCH=OFF \
  -DVEKMORA_E2E=OFF "-DCMAKE_CXX_FLAGS=-fsanitize=undefined -fno-sanitize-recover=undefined" >/dev/null &&
  cmake --build "$build" -j"$jobs" --target vekmora-sim >/dev/null || { echo "soak: build failed"; exit 1; }
sim=$build/tools/sim/vekmora-sim

# keys FRAMES SEED: a new set of held keys every 1 to 240 frames, space held three times in four
keys() {
  awk -v frames="$1" -v seed="$2" 'BEGIN {
    srand(seed)
    for (frame = 0; frame < frames; frame += 1 + int(rand() * 240)) {
      k = ""
      if (rand() < 0.3) k = k "L"; else if (rand() < 0.4) k = k "R"
      if (rand() < 0.3) k = k "U"; else if (rand() < 0.4) k = k "D"
      if (rand() < 0.75) k = k "S"
      print frame, (k == "" ? "-" : k)
    }
  }'
}

status=0
# soak_run NAME FRAMES ARGS...: the run with --check, its keys through a pipe, the dump streamed away
soak_run() {
  local name=$1 count=$2 result rss
  shift 2
  /usr/bin/time -f %M -o "$build/soak-$name.rss" "$sim" --frames "$count" --check --dump /dev/null \
    --keys <(keys "$count" "$count") "$@"
  result=$?
  rss=$(tail -n1 "$build/soak-$name.rss")
  if [ $result -eq 0 ]; then
    echo "soak $name: $count frames clean, maximum RSS ${rss} KB"
  else
    echo "FAIL: soak $name: status $result after $count frames requested"
    status=1
  fi
}
soak_run "long run" "$frames" --seed 20260101
soak_run "across the wrap" "$wrapFrames" --seed 7 --start-frame $((2147483647 - wrapFrames / 2))
exit $status
