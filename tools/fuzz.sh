#!/usr/bin/env bash
# Runs libFuzzer targets for a given time each, at most QS_FUZZ_JOBS (6) at once, at low
# priority. Each target works on a copy of its corpus, so fuzz/corpus/ stays as committed unless
# --merge is given: then the inputs that add coverage are merged into fuzz/corpus/<name>/.
#
#   tools/fuzz.sh [--merge] <seconds> [target...]     (targets: schema, paste, ...; default all)
#
# The instrumented build is made in build-fuzz (QS_FUZZ_BUILD_DIR) when it is missing. Each
# target's log, grown corpus and findings (crash-*, timeout-*, oom-*, leak-*) are kept in
# <build>/fuzz-work/<target>/; the run ends with a line per target and fails when any target
# found something.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)

merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [--merge] <seconds> [target...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do
    name=$(basename "$f" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

build=${QS_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${QS_FUZZ_JOBS:-6}
if [ ! -f "$build/build.ninja" ]; then
  CXX=${CXX:-clang++} cmake -S . -B "$build" -G Ninja -DQS_LIBFUZZER=ON -DQS_BUILD_UI=OFF -DQS_BUILD_BENCH=OFF
fi
nice cmake --build "$build" --target fuzz_targets
work=$(cd "$build" && pwd)/fuzz-work

# Undefined behaviour ends a run like a crash, with the stack that led to it.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_one() {
  local name=$1 dir=$work/$1
  mkdir -p "$dir/corpus" "$dir/findings"
  if [ -d "$source/fuzz/corpus/$name" ]; then
    cp -rn "$source/fuzz/corpus/$name/." "$dir/corpus/"
  fi
  # libFuzzer exits non-zero on a finding; the summary below reports it.
  (cd "$dir" && nice -n 10 "$work/../fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
     -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/findings/" corpus \
     >"$dir/log" 2>&1) || true
  if [ $merge -eq 1 ]; then
    mkdir -p "$source/fuzz/corpus/$name"
    (cd "$dir" && "$work/../fuzz/fuzz_$name" -merge=1 "$source/fuzz/corpus/$name" corpus >"$dir/merge.log" 2>&1)
  fi
}

for name in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$name" ]; then
    echo "no fuzz target $name in $build/fuzz" >&2
    exit 2
  fi
done
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_one "$name" &
done
wait

found=0
printf '%-18s %12s %8s %8s %8s  %s\n' target executions cov ft corpus findings
for name in "${targets[@]}"; do
  dir=$work/$name
  last=$(grep -E '^#[0-9]+' "$dir/log" | tail -n 1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(find "$dir/corpus" -type f | wc -l)
  findings=$(find "$dir/findings" -type f | wc -l)
  [ "$findings" -eq 0 ] || found=1
  printf '%-18s %12s %8s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$corpus" \
    "$findings (see $dir)"
done
exit $found
