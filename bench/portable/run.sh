#!/bin/bash
# Portable publications against small ones, in the same run:
#
#   bench/portable/run.sh [build folder] [runs]
#
# - the size of the portable sample guide, and its runtime compressed against its files;
# - the time to pack the sample portable;
# - the time from start to the start page's document complete: a small publication (the reader
#   takes the installed Qt), a portable one on its first start (unpacking into an empty runtime
#   cache included; the user's other caches, Mesa's and Qt's shader caches, kept as the small
#   publication's start left them), on later starts (the cache checked, then used), and on a
#   first start with the whole $XDG_CACHE_HOME empty (those shader caches made afresh too, as on
#   a desktop where no program ever drew with OpenGL). The shipped reader is timed as
#   it is: started with DEBUGMODE, it names the page on screen in its caption once the page's
#   document is complete, which xdotool sees;
# - the same first and later starts of the portable publication on the runtime's own C library
#   (FOLIVRA_C_LIBRARY=runtime), as a system with an older C library runs it.
# Medians over the runs; the machine's load is printed with them. Needs xdotool, and Xvfb when no
# DISPLAY is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/bench/lib.sh"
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
title=$(sed -n 's/^TITLE=//p' "$work/source/folivra.settings")

pack_times=""
for ((i = 0; i < runs; i++)); do
    start=$(now_ms)
    "$pack" pack "$work/source" -o "$work/portable" --portable >/dev/null
    pack_times+="$(($(now_ms) - start))"$'\n'
done
"$pack" pack "$work/source" -o "$work/small" >/dev/null

# The reader's window names its start page: the page's document is complete.
loaded() { [ -n "$(xdotool search --onlyvisible --name "^$title .*PaginaWeb: " 2>/dev/null)" ]; }
# One start to the loaded start page, in milliseconds.
measure() {
    rm -f "$work/registry.db"
    FOLIVRA_REGISTRY="$work/registry.db" time_start loaded "$1" DEBUGMODE
    echo "$started_ms"
    stop_started
}

load() { cut -d' ' -f1 /proc/loadavg; }
loads=$(load)
measure "$work/small" >/dev/null  # not counted: makes the shader caches every start finds
small="" first="" later="" bare="" own_first="" own_later=""
for ((i = 0; i < runs; i++)); do
    small+="$(measure "$work/small")"$'\n'
    rm -rf "$XDG_CACHE_HOME/folivra"
    first+="$(measure "$work/portable")"$'\n'
    later+="$(measure "$work/portable")"$'\n'
    rm -rf "$XDG_CACHE_HOME"
    bare+="$(measure "$work/portable")"$'\n'
    # The same publication on the runtime's own C library, as a system with an older one runs it.
    rm -rf "$XDG_CACHE_HOME/folivra"
    own_first+="$(FOLIVRA_C_LIBRARY=runtime measure "$work/portable")"$'\n'
    own_later+="$(FOLIVRA_C_LIBRARY=runtime measure "$work/portable")"$'\n'
done
loads+=" $(load)"

mb() { awk -v b="$1" 'BEGIN {printf "%.1f MB", b / 1e6}'; }
uncompressed=$(sed -n 's/^size //p' "$runtime/manifest")
echo "portable sample publication   $(mb "$(stat -c %s "$work/portable")")   (small: $(mb "$(stat -c %s "$work/small")"))"
echo "runtime                       $(mb "$(stat -c %s "$runtime/files.zst")") compressed, $(mb "$uncompressed") of files"
echo "pack the sample portable      $(printf '%s' "$pack_times" | median) ms"
s=$(printf '%s' "$small" | median)
f=$(printf '%s' "$first" | median)
l=$(printf '%s' "$later" | median)
b=$(printf '%s' "$bare" | median)
echo "start, small (installed Qt)   $s ms"
echo "start, portable, first        $f ms   (+$((f - s)) ms)"
echo "start, portable, later        $l ms   ($(awk -v a="$l" -v b="$s" 'BEGIN {printf "%.2f", a / b}') x small)"
echo "start, portable, first, no cache at all   $b ms   (+$((b - s)) ms)"
of=$(printf '%s' "$own_first" | median)
ol=$(printf '%s' "$own_later" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "start, portable, runtime's C library, first   $of ms   ($(ratio "$of" "$f") x the system's)"
echo "start, portable, runtime's C library, later   $ol ms   ($(ratio "$ol" "$l") x the system's)"
runs_of() { printf '%s' "$1" | tr '\n' ' '; }
echo "each run (ms): small $(runs_of "$small")| first $(runs_of "$first")| later $(runs_of "$later")| no cache $(runs_of "$bare")| own C library first $(runs_of "$own_first")| later $(runs_of "$own_later")"
echo "machine load (1 min)          $loads (before the starts, after them; $(nproc) cores)"
