# Shared by the Windows tests (sourced, not run): waiting with a deadline,
# and a virtual X server with openbox for Wine's windows.
# The sourcing script defines pass, fail, WM_SECONDS and $tmp first.

# poll SECONDS COMMAND...: runs the command every 0.1 s until it succeeds;
# fails when the deadline passes first.
poll() {
  local deadline=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# start_x_desk: Xvfb on a free display and openbox on it; exports DISPLAY
# and sets xvfb_pid and wm_pid for the caller's clean-up.
start_x_desk() {
  echo "== Virtual X server and window manager"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb_pid=$!
  display_ready() { [ -s "$tmp/display" ]; }
  poll "$WM_SECONDS" display_ready || fail "Xvfb did not start: $(tail -3 "$tmp/xvfb.log")"
  DISPLAY=:$(head -1 "$tmp/display")
  export DISPLAY
  openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
  wm_pid=$!
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  poll "$WM_SECONDS" wm_ready || fail "openbox did not take the display"
  pass "Xvfb on $DISPLAY with openbox"
}
