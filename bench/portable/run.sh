#!/bin/bash
# Portable publications against small ones, in the same run:
#
#   bench/portable/run.sh [build folder] [runs]
#
# - the size of the portable sample guide, and its runtime compressed against its files;
# - the time to pack the sample portable;
# - the time from start to the start page's document complete: a small publication (the reader
#   takes the installed Qt), a portable one on its first start (unpacking into an empty cache
#   included) and on later starts (the cache checked, then used).
# Medians over the runs. Needs Xvfb when no DISPLAY is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
pack="$build/tools/folivra-pack"
runtime="$build/portable-runtime"
[ -x "$pack" ] && [ -f "$runtime/files.zst" ] ||
    { echo "missing $pack or $runtime: build folivra-pack and folivra-portable-runtime" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
    exec "$root/tests/gui/run_under_xvfb.sh" "$0" "$build" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/samples/guide" "$work/source"
rm -f "$work/source/folivra.id"
export QTWEBENGINE_DISABLE_SANDBOX=1 XDG_CACHE_HOME="$work/cache"
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
now() { date +%s%N; }

pack_times=""
for ((i = 0; i < runs; i++)); do
    start=$(now)
    "$pack" pack "$work/source" -o "$work/portable" --portable >/dev/null
    pack_times+="$((($(now) - start) / 1000000))"$'\n'
done
"$pack" pack "$work/source" -o "$work/small" >/dev/null

# One start to the loaded start page, in milliseconds.
measure() {
    local report="$work/report" start pid
    rm -f "$report" "$work/registry.db"
    start=$(now)
    FOLIVRA_TEST_REPORT="$report" FOLIVRA_REGISTRY="$work/registry.db" "$1" >/dev/null 2>&1 &
    pid=$!
    until [ -s "$report" ]; do
        kill -0 "$pid" 2>/dev/null || { echo "$1 ended before the page loaded" >&2; exit 1; }
        sleep 0.005
    done
    echo "$((($(now) - start) / 1000000))"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

small="" first="" later=""
for ((i = 0; i < runs; i++)); do
    small+="$(measure "$work/small")"$'\n'
    rm -rf "$XDG_CACHE_HOME"
    first+="$(measure "$work/portable")"$'\n'
    later+="$(measure "$work/portable")"$'\n'
done

mb() { awk -v b="$1" 'BEGIN {printf "%.1f MB", b / 1e6}'; }
uncompressed=$(sed -n 's/^size //p' "$runtime/manifest")
echo "portable sample publication   $(mb "$(stat -c %s "$work/portable")")   (small: $(mb "$(stat -c %s "$work/small")"))"
echo "runtime                       $(mb "$(stat -c %s "$runtime/files.zst")") compressed, $(mb "$uncompressed") of files"
echo "pack the sample portable      $(printf '%s' "$pack_times" | median) ms"
s=$(printf '%s' "$small" | median)
f=$(printf '%s' "$first" | median)
l=$(printf '%s' "$later" | median)
echo "start, small (installed Qt)   $s ms"
echo "start, portable, first        $f ms   (+$((f - s)) ms)"
echo "start, portable, later        $l ms   ($(awk -v a="$l" -v b="$s" 'BEGIN {printf "%.2f", a / b}') x small)"
