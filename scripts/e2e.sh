# Sourced by the end-to-end scripts of tests/e2e: their build and source folders, the scripts' helpers, a
# private work folder, an exit that stops what the script started, and the waits the scripts share.
# Usage, at the top of a script run as SCRIPT BUILD_DIR SOURCE_DIR [ARG...]:
#   source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
#   e2e_needs "$build/vekmora"
# Sets build and source_dir (both absolute), work (an empty folder, removed at exit) and title, and brings
# scripts/common.sh and scripts/xsession.sh with it.

set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR SOURCE_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 1
source_dir=$(cd "$2" && pwd) || exit 1
source "$source_dir/scripts/common.sh"
source "$source_dir/scripts/xsession.sh"
title=$VEKMORA_TITLE
work=$(mktemp -d)

# e2e_needs FILE...: each is a program of the build, or the script fails at once saying which is missing.
e2e_needs() {
  local file
  for file; do
    [ -x "$file" ] || { echo "FAIL: no program at $file"; exit 1; }
  done
}

e2e_exit_commands=()
# e2e_at_exit COMMAND: runs the command (through eval) when the script exits, before what it started is
# stopped.
e2e_at_exit() { e2e_exit_commands+=("$1"); }

# e2e_stop_jobs: ends every process the script started in the background that still runs. The shell's own
# job list names them, so no number is reused for another process: SIGTERM (a stopped process continued
# to take it), and SIGKILL for what is still there two seconds later.
e2e_stop_jobs() {
  local pids
  pids=$(jobs -rp)
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086 # one number a word
  kill -TERM $pids 2>/dev/null
  # shellcheck disable=SC2086
  kill -CONT $pids 2>/dev/null
  wait_for 2 e2e_jobs_ended && return 0
  pids=$(jobs -rp)
  # shellcheck disable=SC2086
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null
}
e2e_jobs_ended() { [ -z "$(jobs -rp)" ]; }

e2e_cleanup() {
  local command
  for command in "${e2e_exit_commands[@]}"; do eval "$command"; done
  e2e_stop_jobs
  xsession_stop
  rm -rf "$work"
}
trap e2e_cleanup EXIT
trap 'exit 1' INT TERM

# asleep PID: the process's main thread sleeps and has not run since the previous call for the same
# process (so true from the second call on). A paused game waits for a message and wakes for nothing; a
# playing one runs every frame. Used with wait_for, which calls it every tenth of a second.
asleep_last=""
asleep() {
  local status previous=$asleep_last
  status=$(awk '/^State:/ { state = $2 } /ctxt_switches:/ { switches += $2 } END { print state, switches }' \
    "/proc/$1/status" 2>/dev/null)
  asleep_last="$1 $status"
  [ "${status%% *}" = S ] && [ "$previous" = "$asleep_last" ]
}

# focus_thief_start: a small window of its own (xev) that takes the focus from the game when activated;
# its id in focus_thief once the window manager shows it. Started again for each new X session.
focus_thief=""
focus_thief_start() {
  xev -geometry 120x80+0+0 -name vekmora-e2e-focus >/dev/null 2>&1 &
  wait_for 5 e2e_focus_thief_found
}
e2e_focus_thief_found() {
  focus_thief=$(windows_titled vekmora-e2e-focus | head -n1)
  [ -n "$focus_thief" ]
}

# activate WINDOW: gives the window the focus through the window manager, as a click on it would.
activate() { timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null; }
