#!/usr/bin/env bash
# Builds Quillstone and runs every test (window tests under Xvfb when there is no display), then
# the window tests once more under a window manager (openbox).
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
build=${QS_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
  xvfb-run -a -s "-screen 0 1920x1080x24" ../tools/with-openbox.sh \
    ctest --output-on-failure -L ui --timeout 300 "$@"
else
  ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
fi
