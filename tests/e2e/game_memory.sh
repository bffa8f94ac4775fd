#!/usr/bin/env bash
# The real program under address-space limits (ulimit -v) in a private X session, at scale 1 and 4: every
# start either ends with status 1 saying "out of memory" or shows its window (white, not left black),
# and none ends by a signal. Usage: game_memory.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
program="$build/vekmora"
e2e_needs "$program"
game_pid=""

window_of() { windows_titled "$title" --pid "$1" | head -n1; }
# white_or_ended WINDOW: the start has drawn its first frame (a white playfield) or ended, as one that
# ran short of memory after showing its window does. Sets mean, the picture's brightness (0 to 1).
white_or_ended() {
  process_ended "$game_pid" && return 0
  mean=$(timeout 10 import -window "$1" png:- 2>/dev/null | convert png:- -format '%[fx:mean]' info: 2>/dev/null)
  awk -v mean="${mean:-0}" 'BEGIN { exit !(mean > 0.5) }'
}
no_window() { [ -z "$(windows_titled "$title")" ]; }

# The least address space in which the system loads the program at all: below it the loader speaks.
loads() { bash -c 'ulimit -v "$1" && shift && exec "$@"' limit "$1" "$program" --help >/dev/null 2>&1; }
low=4096
high=262144
loads "$high" || { echo "FAIL: the program does not load even with $high KB"; exit 1; }
while [ $((high - low)) -gt 256 ]; do
  middle=$(((low + high) / 2))
  if loads "$middle"; then high=$middle; else low=$middle; fi
done
floor=$high
echo "the program loads from about $floor KB"

shown=0
refused=0
# start KB SCALE: one start under a limit of KB kilobytes, judged
start() {
  local kb=$1 scale=$2 i window=""
  bash -c 'ulimit -v "$1" && shift && exec "$@"' limit "$kb" "$program" --scale "$scale" 2>"$work/err" &
  game_pid=$!
  for ((i = 0; i < 100; i++)); do
    kill -0 "$game_pid" 2>/dev/null || break
    window=$(window_of "$game_pid")
    [ -n "$window" ] && break
    sleep 0.05
  done
  local mean=""
  # a frame, or the end of a start that ran short
  [ -n "$window" ] && wait_for 5 white_or_ended "$window"
  if [ -n "$window" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null
    wait "$game_pid"
    shown=$((shown + 1))
    awk -v mean="${mean:-0}" 'BEGIN { exit !(mean > 0.5) }' ||
      fail "$kb KB, scale $scale: the window stays dark (mean ${mean:-none}): $(tr '\n' '|' <"$work/err")"
  else
    # The window is shown before the back buffer is made: a start can also run short once it is up.
    wait "$game_pid"
    local status=$?
    refused=$((refused + 1))
    local said
    said=$(tr '\n' '|' <"$work/err")
    [ "$status" -eq 1 ] && [[ $said == *"out of memory"* ]] ||
      fail "$kb KB, scale $scale: status $status${window:+ once its window was shown}: ${said:0:300}"
  fi
  game_pid=""
  # the next start must not find this one's window
  wait_for 5 no_window
}

xsession_start 3000x2200 || exit 1
echo "== scale 1: from the floor up, 3 MB steps"
for ((kb = floor; kb <= floor + 36864; kb += 3072)); do
  start "$kb" 1
done
echo "== scale 4 (a 2560x1920 window surface): 3 MB steps"
for ((kb = floor + 12288; kb <= floor + 49152; kb += 3072)); do
  start "$kb" 4
done
echo "windows shown $shown, starts refused for memory $refused"
[ "$shown" -gt 0 ] || fail "no start showed its window"
[ "$refused" -gt 0 ] || fail "no start ran short: the limits no longer test anything"

report_failures "game memory"
