# Sourced by the Windows check: a private X display (Xvfb on a free number, with openbox), stopped by pid.
# Usage: display_start DIR; ... display_stop

display_xvfb_pid=""
display_wm_pid=""

# display_start DIR: Xvfb picks a free display number itself and writes it to DIR/display.
display_start() {
  local dir=$1 tries
  rm -f "$dir/display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$dir/display" 2>"$dir/xvfb.log" &
  display_xvfb_pid=$!
  for tries in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$display_xvfb_pid" 2>/dev/null || { cat "$dir/xvfb.log"; return 1; }
    sleep 0.1
  done
  [ -s "$dir/display" ] || { echo "Xvfb did not report a display"; return 1; }
  export DISPLAY=":$(head -n1 "$dir/display")"
  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  display_wm_pid=$!
  for tries in $(seq 100); do
    wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "openbox did not start"; return 1
}

display_stop() {
  local pid
  for pid in $display_wm_pid $display_xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  display_wm_pid=""
  display_xvfb_pid=""
}
