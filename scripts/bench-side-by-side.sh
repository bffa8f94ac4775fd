#!/usr/bin/env bash
# Times the same simulator frames on Linux and under Wine (the Windows simulator, same seed and keys) and
# prints the per-frame medians and their ratio; then times a second start against a minimised game.
# Usage: scripts/bench-side-by-side.sh [FRAMES [SEED [ROUNDS]]]   (20000 frames, seed 12345, 3 rounds)
# Both simulators are built from this tree. They run one after the other, never at once, alternating for
# ROUNDS rounds; each side's figure is the median over its rounds of the per-frame median --stats reports.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/common.sh"

frames=${1:-20000}
seed=${2:-12345}
rounds=${3:-3}
for value in "$frames" "$seed" "$rounds"; do
  [[ $value =~ ^[0-9]+$ ]] || { echo "usage: $0 [FRAMES [SEED [ROUNDS]]] (whole numbers)" >&2; exit 2; }
done
[ "$rounds" -ge 1 ] && [ "$frames" -ge 1 ] || { echo "FRAMES and ROUNDS must be at least 1" >&2; exit 2; }
keys=$root/tests/windows/sweep.keys

linuxBuild=$root/build/release
windowsBuild=$root/build/windows

source "$root/tests/windows/wine-prefix.sh"
source "$root/scripts/xsession.sh"

cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  xsession_stop
  [ -n "${work:-}" ] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

echo "== setup and builds"
bash "$root/scripts/setup.sh" || exit 1
bash "$root/scripts/setup-windows.sh" || exit 1
# The build type both sides share: the cross build's default.
cmake -S "$root" -B "$linuxBuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build "$linuxBuild" -j"$jobs" --target vekmora-sim >/dev/null || { echo "Linux simulator build failed"; exit 1; }
cmake -S "$root" -B "$windowsBuild" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null &&
  cmake --build "$windowsBuild" -j"$jobs" --target vekmora-sim >/dev/null || { echo "Windows cross build failed"; exit 1; }
linuxSim=$linuxBuild/tools/sim/vekmora-sim
windowsSim=$windowsBuild/tools/sim/vekmora-sim.exe

work=$(mktemp -d)
xsession_start 1024x768 || exit 1
wine_env "$windowsBuild/wine-prefix"
if ! wine_prefix_ready; then
  wine_prefix_create || { echo "Wine prefix setup failed"; exit 1; }
fi
# One server kept for all runs, so that no run pays for starting it.
wineserver -p 60

# median_of FILE: the per-frame median that --stats printed, in microseconds (the Windows side ends lines in CR LF).
median_of() { tr -d '\r' <"$1" | sed -n 's/^median \([0-9.]*\) us$/\1/p' | head -n1; }
# median_list VALUES...: their median (the mean of the middle two for an even count).
median_list() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
                                                     else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== $frames frames, seed $seed, keys $(basename "$keys"), $rounds round(s), one side at a time"
cp "$keys" "$work/run.keys"
cd "$work" || exit 1
linuxMedians=()
windowsMedians=()
for round in $(seq "$rounds"); do
  args=(--frames "$frames" --seed "$seed" --keys run.keys --stats)
  timeout 600 "$linuxSim" "${args[@]}" >"linux.$round.log" 2>&1 ||
    { echo "Linux simulator failed: $(tail -n3 "linux.$round.log")"; exit 1; }
  timeout 1200 "${jwine[@]}" "$windowsSim" "${args[@]}" >"windows.$round.log" 2>&1 ||
    { echo "Windows simulator failed: $(tail -n3 "windows.$round.log")"; exit 1; }
  linux=$(median_of "linux.$round.log")
  windows=$(median_of "windows.$round.log")
  [ -n "$linux" ] && [ -n "$windows" ] || { echo "no median in the --stats output of round $round"; exit 1; }
  linuxMedians+=("$linux")
  windowsMedians+=("$windows")
  echo "round $round: Linux $linux us, Windows under Wine $windows us per frame"
done
linux=$(median_list "${linuxMedians[@]}")
windows=$(median_list "${windowsMedians[@]}")
echo "per-frame median: Linux $linux us, Windows under Wine $windows us"
awk -v w="$windows" -v l="$linux" 'BEGIN { if (l > 0) printf "ratio: Linux is %.1fx faster per frame\n", w / l }'

echo "== second start against a minimised game"
bash "$root/scripts/bench-second-start.sh" || echo "second-start timing failed (status $?)"
