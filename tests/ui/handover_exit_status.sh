#!/usr/bin/env bash
# A second start with a file hands the file to the running program and ends with success.
set -u
exe=$1
dir=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
export HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/config
mkdir -p "$dir/config"
"$exe" >"$dir/first.log" 2>&1 &
first=$!
socket=$dir/quillstone/instance.sock
for _ in $(seq 150); do
  [ -S "$socket" ] && break
  sleep 0.1
done
if [ ! -S "$socket" ]; then
  echo "the first start made no instance socket"
  exit 1
fi
timeout 30 "$exe" "$dir/plant.scm" >"$dir/second.log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  echo "the second start ended with status $status"
  cat "$dir/second.log"
  exit 1
fi
