#!/bin/bash
# Start-up of the reader against a minimal Qt web engine program, in the same run.
#
#   bench/startup/run.sh [build folder] [runs]
#
# For each program: the time from starting it to the start page's document complete (the load
# finished), and the memory of the program with its web engine helper processes once the page
# is there (PSS and RSS summed over the process tree). The reader opens the packed sample guide;
# the minimal program opens the same start page from the plain files. Medians over the runs.
# The reader is its test build, the shipped program with the load report (tests/test_reader), so
# the build needs its tests. Needs Xvfb when no DISPLAY is set. Prints one line per program and
# the ratio of the times.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/bench/lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
reader_program="$build/tests/test_reader/folivra-reader-test"
minimal_program="$build/src/qt/minimal_view"
pack="$build/tools/folivra-pack"
for program in "$reader_program" "$minimal_program" "$pack"; do
    [ -x "$program" ] || { echo "missing $program: build folivra-reader-test, minimal_view and folivra-pack" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
    exec "$root/tests/gui/run_under_xvfb.sh" "$0" "$build" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$pack" pack "$root/samples/guide" -o "$work/guide" --reader "$reader_program" >/dev/null
cp -r "$root/samples/guide" "$work/plain"
# The minimal program's window gets the reader's outer size, so both paint the same area.
size=$(sed -n 's/^INTERFACESIZE=\([0-9]*x[0-9]*\).*/\1/p' "$root/samples/guide/folivra.settings" | head -n 1)
export QTWEBENGINE_DISABLE_SANDBOX=1  # the benchmark may run as root in CI

descendants() {
    local pid=$1 child
    echo "$pid"
    for child in $(pgrep -P "$pid" || true); do descendants "$child"; done
}

# Memory in kB of the tree: "<pss> <rss>".
tree_memory() {
    local pss=0 rss=0 pid value
    for pid in $(descendants "$1"); do
        value=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
        pss=$((pss + ${value:-0}))
        value=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
        rss=$((rss + ${value:-0}))
    done
    echo "$pss $rss"
}

ready() { [ -s "$work/report" ]; }
# One start: "<milliseconds> <pss kB> <rss kB>". Both programs append a line to the file named by
# FOLIVRA_TEST_REPORT when the page has loaded.
measure() {
    rm -f "$work/report" "$work/registry.db"
    FOLIVRA_TEST_REPORT="$work/report" FOLIVRA_REGISTRY="$work/registry.db" time_start ready "$@"
    echo "$started_ms $(tree_memory "$started_pid")"
    stop_started
}

declare -A results
for ((i = 0; i < runs; i++)); do
    results[reader]+="$(measure "$work/guide")"$'\n'
    results[minimal]+="$(measure "$minimal_program" "$work/plain/index.htm" "$size")"$'\n'
done

printf '%-8s %12s %12s %12s\n' program "start ms" "PSS MiB" "RSS MiB"
for name in reader minimal; do
    ms=$(printf '%s' "${results[$name]}" | median)
    pss=$(printf '%s' "${results[$name]}" | awk 'NF {print $2}' | median)
    rss=$(printf '%s' "${results[$name]}" | awk 'NF {print $3}' | median)
    awk -v n="$name" -v ms="$ms" -v pss="$pss" -v rss="$rss" \
        'BEGIN {printf "%-8s %12d %12.1f %12.1f\n", n, ms, pss / 1024, rss / 1024}'
    declare "ms_$name=$ms"
done
awk -v r="$ms_reader" -v m="$ms_minimal" \
    'BEGIN {printf "start-up ratio reader/minimal: %.2f (target 1.25 or less)\n", r / m}'
