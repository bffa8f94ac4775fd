# Sourced by real-window tests: a private X server (Xvfb on a free display) with openbox, stopped by pid.
# Usage: . scripts/xsession.sh; xsession_start [WIDTHxHEIGHT]; ...; xsession_stop (also set as the EXIT trap).

xsession_xvfb_pid=""
xsession_wm_pid=""
xsession_dir=""

xsession_stop() {
  [ -n "$xsession_wm_pid" ] && kill "$xsession_wm_pid" 2>/dev/null && wait "$xsession_wm_pid" 2>/dev/null
  [ -n "$xsession_xvfb_pid" ] && kill "$xsession_xvfb_pid" 2>/dev/null && wait "$xsession_xvfb_pid" 2>/dev/null
  [ -n "$xsession_dir" ] && rm -rf "$xsession_dir"
  xsession_wm_pid=""
  xsession_xvfb_pid=""
  xsession_dir=""
}

xsession_start() {
  local size=${1:-1024x768}
  xsession_dir=$(mktemp -d)
  # Xvfb picks a free display number itself and writes it to the descriptor.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$xsession_dir/display" 2>"$xsession_dir/xvfb.log" &
  xsession_xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$xsession_dir/display" ] && break
    sleep 0.05
  done
  [ -s "$xsession_dir/display" ] || { echo "Xvfb did not start"; cat "$xsession_dir/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n1 "$xsession_dir/display")"
  # A private runtime folder, so the single-instance rendezvous meets only this session's programs.
  mkdir -m 0700 "$xsession_dir/runtime"
  export XDG_RUNTIME_DIR="$xsession_dir/runtime"
  openbox --sm-disable >"$xsession_dir/openbox.log" 2>&1 &
  xsession_wm_pid=$!
  for i in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "openbox did not start"
  return 1
}
