#!/usr/bin/env bash
# Bootmend starts, shows its window and status bar, and GTK and GLib say nothing on its output.
set -u
exe=$1
dir=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
export HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/config
mkdir -p "$dir/config"
"$exe" >"$dir/out.log" 2>&1 &
pid=$!
if ! timeout 20 xdotool search --sync --onlyvisible --name '^KTX4100 Bootmend$' >/dev/null 2>&1; then
  echo "Bootmend showed no window"
  cat "$dir/out.log"
  exit 1
fi
# Give the toolkit time to lay out and draw the window and its status bar.
sleep 1.5
kill "$pid"
wait "$pid" 2>/dev/null
pid=
if grep -E 'Gtk-|Gdk-|GLib-|GLib-GObject-|CRITICAL|WARNING' "$dir/out.log"; then
  echo "Bootmend's output carries toolkit messages (above)"
  exit 1
fi
exit 0
