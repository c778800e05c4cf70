#!/usr/bin/env bash
# Builds and starts QuillstonePro; an optional file argument is opened at start.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target QuillstonePro
exec build/QuillstonePro "$@"
