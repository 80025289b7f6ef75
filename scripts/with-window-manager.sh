#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) with a window manager
# (openbox), as on a desktop, then stops both. Xvfb picks a free display
# number itself, so two runs at once, or a desktop, never share a server;
# if either does not come up, the command is not run and the exit is 1.
# Usage: scripts/with-window-manager.sh command [arguments]
set -uo pipefail
fail() {
  echo "with-window-manager.sh: $*" >&2
  exit 1
}
tmp=$(mktemp -d)
xvfb=""
wm=""
stop() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap stop EXIT
# Without these, a run stopped by a signal would leave both servers behind.
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes the display number to the descriptor once it accepts clients.
exec {fd}>"$tmp/display"
Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
exec {fd}>&-
number=""
# A deadline, not a count of tries: on a loaded machine each try is slow.
deadline=$((SECONDS + 10))
while ((SECONDS < deadline)); do
  # A line is complete once its newline is there; read fails before.
  IFS= read -r number <"$tmp/display" && [[ $number =~ ^[0-9]+$ ]] && break
  number=""
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$number" ] || ! kill -0 "$xvfb" 2>/dev/null; then
  cat "$tmp/xvfb.log" >&2
  fail "Xvfb did not come up within 10 s"
fi
export DISPLAY=":$number"

# A window mapped before openbox manages the screen is never activated, and on
# a loaded machine openbox can take seconds: wait for its check window, and
# for the pid it records to be this openbox's, so the screen is surely ours.
# Right after Xvfb comes up openbox at times cannot open it yet and exits:
# then it is started again.
managed=""
deadline=$((SECONDS + 30))
while ((SECONDS < deadline)); do
  if [ -z "$wm" ] || ! kill -0 "$wm" 2>/dev/null; then
    [ -n "$wm" ] && wait "$wm" 2>/dev/null
    openbox >>"$tmp/openbox.log" 2>&1 &
    wm=$!
  fi
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  owner=$(xprop -root _OPENBOX_PID 2>/dev/null | sed -n 's/.* = \([0-9]*\)$/\1/p')
  if [ -n "$check" ] && [ "$owner" = "$wm" ] &&
    xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"'; then
    managed=yes
    break
  fi
  sleep 0.1
done
if [ -z "$managed" ] || ! kill -0 "$wm" 2>/dev/null || ! kill -0 "$xvfb" 2>/dev/null; then
  tail -n 20 "$tmp/openbox.log" >&2
  fail "openbox did not manage display $DISPLAY within 30 s"
fi

"$@"
