#!/usr/bin/env bash
# Replays every fuzz corpus, then runs the headless test programs (every tests/<folder> program
# but the window tests), under a g++ build with AddressSanitizer and UndefinedBehaviorSanitizer:
# only those programs and the libraries they need are built, in build-asan (or QS_ASAN_BUILD_DIR).
# Any sanitizer report or failed test fails the run. QS_ASAN_TESTS=0 replays the corpora only.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QS_ASAN_BUILD_DIR:-build-asan}
jobs=${QS_JOBS:-$(nproc)}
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
programs=()
if [ "${QS_ASAN_TESTS:-1}" != 0 ]; then
  # The folders the top-level CMakeLists.txt makes a test program of without windows, the
  # longest-running first.
  for folder in comm schema app platform simulation workspace operators res; do
    programs+=("test_$folder")
  done
fi
# One build for both: the test programs reuse the libraries the replay programs need.
cmake --build "$build" -j"$jobs" --target "${targets[@]}" "${programs[@]}"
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

# The test programs, as many at once as there are jobs, each with a log of its own; the results
# are told in order once all have finished.
# The calibration jobs over a channel fail now and then with "Could not send message." when the
# threads run slowly (the job thread's clock leaps meet the channel thread's timing; not yet
# mended): the plain test run keeps them, this slow one leaves them out until they are.
declare -A flaky=(
  [test_comm]='Targets/CalibrationJobs.*/Channel'
)
run_program() {
  local program=$1 args=(--gtest_brief=1) rc=0
  if [ -n "${flaky[$program]:-}" ]; then
    args+=("--gtest_filter=-${flaky[$program]}")
  fi
  (cd "$build" && "./$program" "${args[@]}") >"$build/$program.log" 2>&1 || rc=$?
  echo "$rc" >"$build/$program.status"
}
for program in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  rm -f "$build/$program.status"
  run_program "$program" &
done
wait
for program in "${programs[@]}"; do
  log="$build/$program.log"
  if [ "$(cat "$build/$program.status" 2>/dev/null)" = 0 ]; then
    echo "$program under ASan/UBSan: passed"
  else
    echo "$program under ASan/UBSan FAILED (log: $log):"
    grep -E '^\[  FAILED  \]' "$log" | sort -u | head -n 20 || true
    # A sanitizer stops the program at its first report, which ends the log.
    tail -n 60 "$log"
    status=1
  fi
done
exit $status
