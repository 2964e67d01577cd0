#!/bin/bash
# What publications weigh, and whether that costs start-up time, against an earlier build, in the
# same run:
#
#   bench/size/run.sh [build folder] [baseline folder] [runs]
#
# The baseline folder holds an earlier build's folivra-pack with what it packs beside it
# (folivra-front, folivra-reader, portable-runtime/ and, where it has them, folivra-reader.zst and
# flash-player/), copied from that build; without one, only this build's sizes are shown.
# - the sample guide packed small and portable, and a site without a movie (the guide without its
#   movie) small, with what it adds to the author's files;
# - the time from start to the start page's document complete (the reader started with DEBUGMODE
#   names the page in its caption, which xdotool sees): the small guide, this build against the
#   baseline's, taken in turns; a portable guide's first start (the runtime cache emptied before
#   each) and later starts, the same.
# Medians over the runs; the machine's load is printed with them. Needs xdotool, and Xvfb when no
# DISPLAY is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/bench/lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
baseline=${2:-}
[ -z "$baseline" ] || baseline=$(cd "$baseline" && pwd)
runs=${3:-5}
pack="$build/tools/folivra-pack"
[ -x "$pack" ] || { echo "missing $pack" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
    exec "$root/tests/gui/run_under_xvfb.sh" "$0" "$build" "$baseline" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/samples/guide" "$work/guide"
rm -f "$work/guide/folivra.id"
cp -r "$work/guide" "$work/no-movie"
rm -f "$work/no-movie/media/"*.swf
export QTWEBENGINE_DISABLE_SANDBOX=1 XDG_CACHE_HOME="$work/cache"
title=$(sed -n 's/^TITLE=//p' "$work/guide/folivra.settings")

# pack_both NAME SOURCE [OPTIONS]: this build's publication NAME, and the baseline's NAME.old.
pack_both() {
    local name=$1 source=$2
    shift 2
    "$pack" pack "$source" -o "$work/$name" "$@" >/dev/null 2>&1
    [ -z "$baseline" ] || "$baseline/folivra-pack" pack "$source" -o "$work/$name.old" "$@" >/dev/null 2>&1
}
pack_both small "$work/guide"
pack_both portable "$work/guide" --portable
pack_both plain "$work/no-movie"

mb() { awk -v b="$1" 'BEGIN {printf "%.1f MB", b / 1e6}'; }
size() { stat -c %s "$1"; }
# The author's files of a publication, as stored: every entry that is not the reader's own.
author_bytes() {
    "$pack" list "$1" --json | python3 -c 'import json, sys
print(sum(e["size"] for e in json.load(sys.stdin)["entries"] if not e.get("reserved")))'
}
row() {
    local label=$1 file=$2
    local old="(no baseline)"
    [ -z "$baseline" ] || old="$(mb "$(size "$file.old")")"
    printf '%-36s %10s   baseline %s\n' "$label" "$(mb "$(size "$file")")" "$old"
}
row "sample guide, small" "$work/small"
row "sample guide, portable" "$work/portable"
row "site without a movie, small" "$work/plain"
printf '%-36s %10s\n' "  of which the author's files" "$(mb "$(author_bytes "$work/plain")")"
printf '%-36s %10s\n' "  added to them" "$(mb $(($(size "$work/plain") - $(author_bytes "$work/plain"))))"

[ -n "$baseline" ] || exit 0
loaded() { [ -n "$(xdotool search --onlyvisible --name "^$title .*PaginaWeb: " 2>/dev/null)" ]; }
measure() {
    rm -f "$work/registry.db"
    FOLIVRA_REGISTRY="$work/registry.db" time_start loaded "$1" DEBUGMODE
    echo "$started_ms"
    stop_started
}
load() { cut -d' ' -f1 /proc/loadavg; }
loads=$(load)
measure "$work/small" >/dev/null  # not counted: makes the shader caches every start finds
declare -A times
for ((i = 0; i < runs; i++)); do
    for kind in "" .old; do
        # Each build its own cache: one build's runtime must never be taken for the other's.
        export XDG_CACHE_HOME="$work/cache$kind"
        times[small$kind]+="$(measure "$work/small$kind")"$'\n'
        rm -rf "$XDG_CACHE_HOME/folivra"
        times[first$kind]+="$(measure "$work/portable$kind")"$'\n'
        times[later$kind]+="$(measure "$work/portable$kind")"$'\n'
    done
done
loads+=" $(load)"
declare -A labels=([small]="small guide" [first]="portable, first" [later]="portable, later")
for name in small first later; do
    new=$(printf '%s' "${times[$name]}" | median)
    old=$(printf '%s' "${times[$name.old]}" | median)
    awk -v n="${labels[$name]}" -v a="$new" -v b="$old" \
        'BEGIN {printf "start, %-22s %6d ms   baseline %6d ms   ratio %.2f\n", n, a, b, a / b}'
done
echo "each run (ms): $(for k in small small.old first first.old later later.old; do printf '%s: %s| ' "$k" "$(printf '%s' "${times[$k]}" | tr '\n' ' ')"; done)"
echo "machine load (1 min)          $loads (before the starts, after them; $(nproc) cores)"
