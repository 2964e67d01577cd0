#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (default 60 s);
# fails on a finding. scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz

"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFOLIVRA_BUILD_FUZZ=ON \
  -DFOLIVRA_BUILD_QT=OFF -DFOLIVRA_BUILD_TESTS=OFF -DFOLIVRA_BUILD_BENCH=OFF

# The first sanitizer report is a finding: it ends the run and fails this script.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1

for fuzzer in "$build"/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer")
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/regress/${name%_fuzzer}" ] && seeds+=("$root/fuzz/regress/${name%_fuzzer}")
  echo "== $name for ${seconds}s"
  (cd "$build" && "$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
     -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "${seeds[@]}")
done
