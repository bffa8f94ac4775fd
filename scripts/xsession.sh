#!/usr/bin/env bash
# A private X session for everything that needs a display: Xvfb on a free display number with openbox,
# and a private XDG_RUNTIME_DIR so the single-instance rendezvous meets only this session's programs (and
# a private XDG_STATE_HOME for the replays the game records, and an XDG_CONFIG_HOME with no controls file).
# Sourced: . scripts/xsession.sh; xsession_start [WIDTHxHEIGHT [DPI]]; ...; xsession_stop (call it from the
#          EXIT trap). Run:  scripts/xsession.sh [--size WIDTHxHEIGHT] [--dpi DPI] COMMAND [ARG...]
#          runs the command in a fresh session and exits with its status.

xsession_xvfb_pid=""
xsession_wm_pid=""
xsession_dir=""

xsession_stop() {
  local pid
  for pid in $xsession_wm_pid $xsession_xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  [ -n "$xsession_dir" ] && rm -rf "$xsession_dir"
  xsession_wm_pid=""
  xsession_xvfb_pid=""
  xsession_dir=""
}

# xsession_start [WIDTHxHEIGHT [DPI]]: 1024x768 at 96 dpi unless told; every wait is bounded. A display
# number another session is just giving up can still be in its hands for a moment (its listening sockets
# go last), so a window manager that cannot reach the new server is tried again on a new one.
xsession_start() {
  local attempt
  for attempt in 1 2 3; do
    xsession_start_once "$@" && return 0
    [ "$attempt" -lt 3 ] && echo "(starting the X session again)"
  done
  return 1
}

xsession_start_once() {
  local size=${1:-1024x768} dpi=${2:-96} i
  xsession_stop
  xsession_dir=$(mktemp -d)
  # Xvfb picks a free display number itself and writes it to the descriptor.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi "$dpi" -nolisten tcp \
       3>"$xsession_dir/display" 2>"$xsession_dir/xvfb.log" &
  xsession_xvfb_pid=$!
  for i in $(seq 100); do
    [ -s "$xsession_dir/display" ] && break
    kill -0 "$xsession_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$xsession_dir/display" ]; then
    echo "Xvfb did not start"
    cat "$xsession_dir/xvfb.log"
    xsession_stop
    return 1
  fi
  export DISPLAY=":$(head -n1 "$xsession_dir/display")"
  mkdir -m 0700 "$xsession_dir/runtime"
  export XDG_RUNTIME_DIR="$xsession_dir/runtime"
  # the game's replays of the session's runs stay in the session, and no controls file but the session's
  # counts
  export XDG_STATE_HOME="$xsession_dir/state"
  export XDG_CONFIG_HOME="$xsession_dir/config"
  openbox --sm-disable >"$xsession_dir/openbox.log" 2>&1 &
  xsession_wm_pid=$!
  for i in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$xsession_wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "openbox did not start"
  cat "$xsession_dir/openbox.log"
  xsession_stop
  return 1
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  xsession_size=1024x768
  xsession_dpi=96
  while [ $# -gt 0 ]; do
    case $1 in
    --size) xsession_size=${2:?--size needs WIDTHxHEIGHT}; shift 2 ;;
    --dpi) xsession_dpi=${2:?--dpi needs a number}; shift 2 ;;
    *) break ;;
    esac
  done
  [ $# -gt 0 ] || { echo "usage: $0 [--size WIDTHxHEIGHT] [--dpi DPI] COMMAND [ARG...]" >&2; exit 2; }
  trap xsession_stop EXIT
  trap 'exit 1' INT TERM
  xsession_start "$xsession_size" "$xsession_dpi" || exit 1
  "$@"
  exit $?
fi
