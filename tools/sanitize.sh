#!/usr/bin/env bash
# Runs the test programs whose code runs threads (the port layer and the clock, the simulations,
# the communication threads, the application's workers) under a g++ build with ThreadSanitizer,
# each several times over, since a race shows only when the threads meet. The build goes to
# build-tsan (or QS_TSAN_BUILD_DIR); any race report or failed test fails the run.
#   tools/sanitize.sh [folder...]      default: platform simulation comm app
#   QS_TSAN_REPEAT=<n>                 how often each program runs its tests (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QS_TSAN_BUILD_DIR:-build-tsan}
jobs=${QS_JOBS:-$(nproc)}
repeat=${QS_TSAN_REPEAT:-3}
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(platform simulation comm app)
programs=()
for folder in "${folders[@]}"; do
  programs+=("test_$folder")
done
# Optimised a little, as ThreadSanitizer advises, with line tables for the reports.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" -DQS_SANITIZE_THREAD=ON -DQS_BUILD_UI=OFF -DQS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target "${programs[@]}"

# Every report, not only the first, and a non-zero status when there was one.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1:exitcode=66}
status=0
for program in "${programs[@]}"; do
  log="$build/$program.log"
  args=(--gtest_brief=1 "--gtest_repeat=$repeat")
  # One program at a time: the threads of one should meet, not wait for the cores of another.
  if (cd "$build" && "./$program" "${args[@]}") >"$log" 2>&1; then
    echo "$program under ThreadSanitizer, $repeat runs: passed"
  else
    echo "$program under ThreadSanitizer FAILED (log: $log):"
    grep -E '^\[  FAILED  \]' "$log" | sort -u | head -n 20 || true
    grep -E -A 30 '^WARNING: ThreadSanitizer' "$log" | head -n 120 || true
    status=1
  fi
done
exit $status
