#!/usr/bin/env bash
# Key-to-picture latency, what a player feels: arrow presses at random moments of the frame, each timed until
# the picture shows the ship moved, seen from outside the game. The Linux program under Xvfb (XTEST presses,
# XDAMAGE on its window, the window's pixels read after each damage: tests/key_latency.cpp), the Windows
# program under Wine the same way, then the browser tab in headless Chromium (tests/web/bench_latency.cjs).
#
# Usage: scripts/bench-latency.sh [PRESSES [RUN...]]
#   PRESSES  presses a run (default 100)
#   RUN      the game's options for one run, as one argument ("--low-power"; "" for none). Default: "",
#            "--low-power", "--low-latency" and "--low-power --low-latency". The Windows program takes them on
#            its command line; in the browser they become the address's settings: low-power and low-latency
#            each =1 when the run names it, else =0.
# Set VEKMORA_BENCH_WINDOWS=0 or VEKMORA_BENCH_WEB=0 to leave the Windows program or the browser out.
#
# Each run prints the presses' median and 95th percentile from the press to the first present after which
# the ship is seen moved, how many presents after the press that was, and the median from the present
# before the press to the picture: a frame's period per frame the order puts between reading the keys and
# showing what they did (two in the default order, one with --low-latency). Sixty frames a second, keys
# read at the start of a frame, make half a frame, 8.3 ms, the least a press can wait on average.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
presses=${1:-100}
[ $# -gt 0 ] && shift
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=("" "--low-power" "--low-latency" "--low-power --low-latency")
source "$root/scripts/common.sh"
title=$VEKMORA_TITLE
source "$root/scripts/packages.sh"
packages_install_missing libxtst-dev libxdamage-dev libgtest-dev libpng-dev xvfb openbox xdotool x11-utils

build=$root/build/bench-latency
. "$root/scripts/xsession.sh"
work=$(mktemp -d)
game_pid=""
stop_game() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  game_pid=""
}
cleanup() {
  stop_game
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  xsession_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# built COMMAND...: runs a build step, its output shown only when it fails.
built() {
  "$@" >"$work/build.log" 2>&1 && return 0
  tail -n 30 "$work/build.log"
  return 1
}
built cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEKMORA_TESTS=ON -DVEKMORA_E2E=ON -DVEKMORA_BENCH=OFF &&
  built cmake --build "$build" --target vekmora key_latency -j"$jobs" || exit 1
observer=$build/tests/key_latency

status=0

# label RUN: how a run's options read in its line.
label() { [ -n "$1" ] && echo "$1" || echo "default order"; }

# measure LABEL WINDOW: the observer's presses against the active window, and its line of figures.
measure() {
  local figures
  xdotool windowactivate --sync "$2" 2>/dev/null
  figures=$("$observer" --presses "$presses" "$2" 2>&1) || status=1
  printf '%-56s %s\n' "$1:" "$figures"
}

# find_window: the game's window once it appears, else nothing.
find_window() {
  local window="" _
  for _ in $(seq 300); do
    window=$(windows_titled "$title" --onlyvisible | head -n1)
    [ -n "$window" ] && break
    sleep 0.05
  done
  echo "$window"
}

# Scale 1 on this screen: the observer reads the 640x480 picture as it is.
xsession_start 1024x768 || exit 1
echo "$(nproc) cores; $presses presses a run; $(uptime | sed 's/.*load average/load average/')"
for run in "${runs[@]}"; do
  # shellcheck disable=SC2086 # a run's options are split on purpose
  "$build/vekmora" $run >"$work/game.log" 2>&1 &
  game_pid=$!
  window=$(find_window)
  if [ -z "$window" ]; then
    echo "linux, $(label "$run"): the game's window did not appear: $(head -c 300 "$work/game.log")"
    status=1
  else
    measure "linux, $(label "$run")" "$window"
  fi
  stop_game
done

if [ "${VEKMORA_BENCH_WINDOWS:-1}" != 0 ]; then
  bash "$root/scripts/setup-windows.sh" >/dev/null || exit 1
  windows=$root/build/bench-latency-windows
  built cmake -S "$root" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release &&
    built cmake --build "$windows" --target vekmora -j"$jobs" || exit 1
  source "$root/tests/windows/wine-prefix.sh"
  wine_env "$windows/wine-prefix"
  wine_prefix_ready || wine_prefix_create >/dev/null || exit 1
  # One server for every run, started before the first so that its start is no run's.
  wineserver -p 60
  for run in "${runs[@]}"; do
    # shellcheck disable=SC2086
    "${jwine[@]}" "$windows/vekmora.exe" $run >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(find_window)
    if [ -z "$window" ]; then
      echo "windows under wine, $(label "$run"): the game's window did not appear"
      status=1
    else
      measure "windows under wine, $(label "$run")" "$window"
    fi
    stop_game
  done
fi

if [ "${VEKMORA_BENCH_WEB:-1}" != 0 ]; then
  source "$root/tests/web/serve.sh"
  bash "$root/scripts/setup-web.sh" >/dev/null && web_tools_require || exit 1
  built "$root/scripts/build-web.sh" || exit 1
  web_serve_start "$work/server.log" || exit 1
  labelled=()
  for run in "${runs[@]}"; do
    query=""
    for setting in low-power low-latency; do
      on=0
      [[ " $run " == *" --$setting "* ]] && on=1
      query+="${query:+&}$setting=$on"
    done
    labelled+=("browser, $(label "$run") (?$query)" "$query")
  done
  NODE_PATH=$web_tools/node_modules node "$root/tests/web/bench_latency.cjs" "http://127.0.0.1:$web_port/" \
    "$presses" "${labelled[@]}" || status=1
  web_serve_stop
fi
exit $status
