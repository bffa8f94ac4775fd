#!/usr/bin/env bash
# The pacer's two waits side by side in one run: the real game under Xvfb played with each wait (and each with
# --low-latency), on an idle machine and with every other core busy, then the browser tab in headless Chromium
# with each wait, with the low-latency present and without.
#
# Usage: scripts/bench-pacing.sh [SECONDS [PROGRAM]]
#   SECONDS  how long each run is measured, after two seconds of play (default 20)
#   PROGRAM  the game to measure (default: built here as Release into build/bench-pacing)
# Set VEKMORA_BENCH_WEB=0 to leave the browser out.
#
# Each run prints one line: processor time as a share of one core, frames per second, and the frame
# intervals' median, 99th percentile and largest distance from 16.667 ms. The intervals are those between
# the game's presents as seen from outside: the game runs under strace, which stops it only on writev (its
# seccomp filter lets every other call through) and stamps each MIT-SHM PutImage request as it leaves for
# the X server. Processor time is the game's own (user + system, from /proc). In the browser the intervals
# are those between the page's canvas presents (performance.now() at each), and processor time is the
# growth of the browser's TaskDuration metric (Chrome DevTools Protocol, Performance.getMetrics).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
program=${2:-}
source "$root/scripts/common.sh"
title=$VEKMORA_TITLE
source "$root/scripts/packages.sh"
packages_install_missing strace python3 x11-utils xdotool

if [ -z "$program" ]; then
  cmake -S "$root" -B "$root/build/bench-pacing" -DCMAKE_BUILD_TYPE=Release -DVEKMORA_TESTS=OFF \
        -DVEKMORA_BENCH=OFF -DVEKMORA_E2E=OFF >/dev/null || exit 1
  cmake --build "$root/build/bench-pacing" --target vekmora -j"$jobs" >/dev/null || exit 1
  program="$root/build/bench-pacing/vekmora"
fi
[ -x "$program" ] || { echo "no program at $program"; exit 1; }

. "$root/scripts/xsession.sh"
work=$(mktemp -d)
tracer_pid=""
game_pid=""
busy_pids=()
stop_busy() {
  local pid
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  busy_pids=()
}
stop_game() {
  # strace ends with the game it started.
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$tracer_pid" ] && wait "$tracer_pid" 2>/dev/null
  game_pid=""
  tracer_pid=""
}
cleanup() {
  stop_busy
  stop_game
  xsession_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
xsession_start 1024x768 || exit 1

# The requests that put a frame on the window: MIT-SHM's PutImage (minor 3), or the core PutImage (72).
shm_opcode=$(xdpyinfo -queryExtensions | sed -n 's/.*MIT-SHM.*opcode: \([0-9]*\).*/\1/p')
present_prefix="\\\\x48"
[ -n "$shm_opcode" ] && present_prefix="(\\\\x48|$(printf '\\\\x%02x' "$shm_opcode")\\\\x03)"

# figures FILE SHARE: the line of figures from a file of present times in seconds, one a line.
figures() {
  python3 - "$1" "$2" <<'EOF'
import sys
times = [float(line) for line in open(sys.argv[1]) if line.strip()]
share = float(sys.argv[2])
if len(times) < 3:
    print("too few presents (%d)" % len(times))
    sys.exit(1)
intervals = sorted((b - a) * 1000.0 for a, b in zip(times, times[1:]))
def rank(p):
    return intervals[min(len(intervals) - 1, int(p * len(intervals)))]
period = 1000.0 / 60.0
fps = (len(times) - 1) / (times[-1] - times[0])
worst = max(abs(i - period) for i in intervals)
print("processor %5.1f%% of a core, %6.2f fps, interval median %6.3f ms, 99th percentile %6.3f ms, "
      "largest distance from 16.667 ms %6.3f ms" % (share * 100.0, fps, rank(0.5), rank(0.99), worst))
EOF
}

# ticks PID: user + system processor ticks of a process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# run_game LABEL [OPTION...]: plays the game SECONDS long and prints its figures.
run_game() {
  local label=$1
  shift
  local log="$work/trace" window="" start_ticks end_ticks start_time end_time
  rm -f "$log"
  strace -f --seccomp-bpf -ttt -xx -e trace=writev -e signal=none -o "$log" "$program" "$@" \
    >"$work/game.log" 2>&1 &
  tracer_pid=$!
  for _ in $(seq 200); do
    window=$(windows_titled "$title" | head -n1)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "$label: the game's window did not appear"; cat "$work/game.log"; return 1; }
  game_pid=$(pgrep -P "$tracer_pid" | head -n1)
  # Playing: the window active, the ship firing all the time.
  xdotool windowactivate --sync "$window" 2>/dev/null
  xdotool keydown space
  sleep 2
  start_time=$(date +%s.%N)
  start_ticks=$(ticks "$game_pid")
  sleep "$seconds"
  end_ticks=$(ticks "$game_pid")
  end_time=$(date +%s.%N)
  xdotool keyup space
  stop_game
  local share
  share=$(awk -v t=$((end_ticks - start_ticks)) -v hz="$(getconf CLK_TCK)" -v a="$start_time" -v b="$end_time" \
              'BEGIN { print t / hz / (b - a) }')
  grep -E "writev\([0-9]+, \[\{iov_base=\"$present_prefix" "$log" |
    awk -v a="$start_time" -v b="$end_time" '$2 >= a && $2 <= b { print $2 }' >"$work/presents"
  printf '%-34s ' "$label:"
  figures "$work/presents" "$share"
}

# start_busy: a busy loop on every core but one.
start_busy() {
  local i
  for ((i = 1; i < $(nproc); i++)); do
    sh -c 'while :; do :; done' &
    busy_pids+=($!)
  done
}

echo "$(nproc) cores; $seconds s a run; $(uptime | sed 's/.*load average/load average/')"
run_game "desktop, specified wait"
run_game "desktop, low-power wait" --low-power
run_game "desktop, yielding, low-latency" --low-latency
run_game "desktop, low-power, low-latency" --low-power --low-latency
start_busy
run_game "desktop, specified wait, busy"
run_game "desktop, low-power wait, busy" --low-power
stop_busy

[ "${VEKMORA_BENCH_WEB:-1}" = 0 ] && exit 0
"$root/tests/web/bench.sh" "$seconds"
