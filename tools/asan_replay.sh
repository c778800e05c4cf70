#!/usr/bin/env bash
# Replays every fuzz corpus under a g++ build with AddressSanitizer and UndefinedBehaviorSanitizer:
# only the replay programs and the libraries they need are built, in build-asan (or
# QS_ASAN_BUILD_DIR). Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QS_ASAN_BUILD_DIR:-build-asan}
# Unoptimised with line tables only: the sanitizers' reports keep their file and line, and the
# build takes far less time than an optimised one with full debug information; the corpora replay
# in seconds either way.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1" -DQS_SANITIZE=ON -DQS_BUILD_UI=OFF -DQS_BUILD_BENCH=OFF >/dev/null
targets=()
for harness in fuzz/fuzz_*.cpp; do
  name=$(basename "$harness" .cpp)
  targets+=("replay_${name#fuzz_}")
done
cmake --build "$build" -j"${QS_JOBS:-$(nproc)}" --target "${targets[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
status=0
for target in "${targets[@]}"; do
  corpus=${target#replay_}
  checks=()
  case "$corpus" in schema | schema_roundtrip) checks=(--schema-documents) ;; esac
  if ! "$build/fuzz/$target" "fuzz/corpus/$corpus" "${checks[@]}" >"$build/$target.log" 2>&1; then
    echo "ASan replay of $corpus failed:"
    tail -n 40 "$build/$target.log"
    status=1
  fi
done
exit $status
