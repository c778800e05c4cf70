#!/usr/bin/env bash
# Runs a command with the openbox window manager on the current X display, as users run the
# program: window placement, decorations and the toolkit's first show differ from a bare server.
set -uo pipefail
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# openbox takes the display's window-manager selection once it is up.
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
