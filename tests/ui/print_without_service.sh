#!/usr/bin/env bash
# "/p" where no print service answers ends by itself within its wait, says why on the standard
# error and in a box (which this script answers), and ends with a failure status.
set -u
exe=$1
schema=$2
dir=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
export HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/config
# No print service: the client library is pointed at a socket nobody listens on.
export CUPS_SERVER=$dir/no-cups.sock
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$dir/config"
cp "$schema" "$dir/plant.scm"
start=$(date +%s)
"$exe" /p "$dir/plant.scm" >"$dir/out.log" 2>"$dir/err.log" &
pid=$!
# The wait is 30 s; the reason must be given well within a minute.
said=
while [ $(( $(date +%s) - start )) -lt 60 ]; do
  if grep -q "was not printed" "$dir/err.log"; then said=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$said" ]; then
  echo "no reason was given within 60 s"
  cat "$dir/err.log"
  exit 1
fi
# Answer the box: the pointer over it gives it the keyboard.
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  for w in $(xdotool search --onlyvisible --name '^Quillstone$' 2>/dev/null); do
    xdotool mousemove --window "$w" 20 20 key Return 2>/dev/null
  done
  sleep 0.2
done
status=
answered=$(date +%s)
while [ $(( $(date +%s) - answered )) -lt 15 ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    pid=
    break
  fi
  sleep 0.1
done
if [ -z "$status" ]; then
  echo "the program did not end after its message was answered"
  exit 1
fi
elapsed=$(( $(date +%s) - start ))
fail=
if [ "$status" -eq 0 ]; then echo "ended with success although nothing was printed"; fail=1; fi
if ! grep -q "no print service is running" "$dir/err.log"; then
  echo "the reason does not name the missing print service"; fail=1
fi
if grep -q -E "Gtk-|GLib-|GLib-GObject-|Gdk-" "$dir/err.log"; then
  echo "toolkit warnings on the output"; fail=1
fi
if [ -n "$fail" ]; then
  echo "status $status after $elapsed s"
  cat "$dir/err.log"
  exit 1
fi
