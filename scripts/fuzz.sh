#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (default 60 s), then
# prints each target's executions per second and total executions; fails on a finding.
# scripts/fuzz.sh [SECONDS [TARGET...]]   (TARGET: a name such as theme_fuzzer; default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=$root/build-fuzz

"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFOLIVRA_BUILD_FUZZ=ON \
  -DFOLIVRA_BUILD_QT=OFF -DFOLIVRA_BUILD_TOOLS=OFF -DFOLIVRA_BUILD_TESTS=OFF -DFOLIVRA_BUILD_BENCH=OFF

# The first sanitizer report is a finding: it ends that target's run and fails this script.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1

if [ $# -gt 0 ]; then
  fuzzers=()
  for name in "$@"; do fuzzers+=("$build/fuzz/$name"); done
else
  fuzzers=("$build"/fuzz/*_fuzzer)
fi

logs=$build/logs
mkdir -p "$logs"
summary=()
failed=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/regress/${name%_fuzzer}" ] && seeds+=("$root/fuzz/regress/${name%_fuzzer}")
  echo "== $name for ${seconds}s (log: $logs/$name.log)"
  status=0
  (cd "$build" && "$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
     -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "${seeds[@]}") >"$logs/$name.log" 2>&1 ||
    status=$?
  tail -n 12 "$logs/$name.log"
  # libFuzzer's final statistics: "stat::number_of_executed_units: N" and so on.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logs/$name.log" | tail -n 1)
  result=ok
  if [ "$status" -ne 0 ]; then
    result="FINDING (status $status; the input is in $build, see the log)"
    failed=1
  fi
  summary+=("$(printf '%-22s %10s runs/s %14s runs  %s' "$name" "${rate:-?}" "${runs:-?}" "$result")")
done

echo "== summary: ${seconds}s per target"
printf '%s\n' "${summary[@]}"
exit "$failed"
