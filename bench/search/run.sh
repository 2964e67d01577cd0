#!/usr/bin/env bash
# Search figures side by side: a generated 10,000-page site and a real documentation site (the
# first folder given that exists; by default Qt 5's HTML documentation from Debian's
# qtbase5-doc-html, 2,300 pages). For each: pack time and size with and without the index
# (medians of ROUNDS pairs of packs, wall and processor time, a small stand-in reader in front
# so the site's own work is timed),
# per-keystroke search latency with the reader's search code, the first query with the index
# loading, and grep -ril over the same files as a plain folder with a warm cache.
# bench/search/run.sh BUILD_DIR [ROUNDS] [DOC_SITE]
set -euo pipefail
build=${1:?build folder}
rounds=${2:-3}
doc_site=${3:-/usr/share/qt5/doc}
pack=$build/tools/folivra-pack
bench=$build/bench/search_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nexit 0\n' >"$work/reader"

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
calc() { awk "BEGIN {print $*}"; }
seconds() { local start=$(date +%s.%N); "$@" >/dev/null 2>&1; calc "$(date +%s.%N) - $start"; }
# timed COMMAND...: its wall time and its processor time (user and system), in seconds.
timed() {
  local TIMEFORMAT='%R %U %S' line
  line=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  set -- $line
  echo "$1 $(calc "$2 + $3")"
}

# measure NAME SITE WORD...: the figures of one site.
measure() {
  local name=$1 site=$2
  shift 2
  # With and without the index in turn, so that a slow phase of the machine falls on both.
  local times with=() without=() with_cpu=() without_cpu=() added=()
  for ((i = 0; i < rounds; i++)); do
    times=$(timed "$pack" pack "$site" -o "$work/$name-with" --reader "$work/reader" --force)
    with+=("${times% *}") with_cpu+=("${times#* }")
    times=$(timed "$pack" pack "$site" -o "$work/$name-without" --reader "$work/reader" --force \
      --no-search)
    without+=("${times% *}") without_cpu+=("${times#* }")
    added+=("$(calc "(${with[i]} - ${without[i]}) * 100 / ${without[i]}")")
  done
  local pages bytes index
  pages=$(find "$site" -type f \( -iname '*.htm' -o -iname '*.html' -o -iname '*.xhtml' \) | wc -l)
  bytes=$(du -sb --apparent-size "$site" | cut -f1)
  index=$("$pack" list "$work/$name-with" | awk '/\.folivra\/search-index  \(reserved\)$/ {print $2}')
  echo "== $name: $pages pages, $bytes bytes of files"
  printf 'pack            %.2f s without the index, %.2f s with it (+%.0f%%, median of the pairs)\n' \
    "$(printf '%s\n' "${without[@]}" | median)" "$(printf '%s\n' "${with[@]}" | median)" \
    "$(printf '%s\n' "${added[@]}" | median)"
  printf 'pack cpu        %.2f s without the index, %.2f s with it (user and system)\n' \
    "$(printf '%s\n' "${without_cpu[@]}" | median)" "$(printf '%s\n' "${with_cpu[@]}" | median)"
  printf 'size            index %d bytes = %.1f%% of the files\n' "$index" \
    "$(calc "$index * 100 / $bytes")"
  "$bench" query "$work/$name-with" "$@" >"$work/$name-query"
  grep '^first_ms' "$work/$name-query" | sed 's/^/typing          /'
  # grep over the files as a plain folder, the cache warmed by a first run.
  local total_grep=0 total_search=0 word ms words=0
  for word in "$@"; do
    case $word in *" "*) continue ;; esac
    grep -ril -- "$word" "$site" >/dev/null || true
    ms=$(calc "$(seconds grep -ril -- "$word" "$site") * 1000")
    words=$((words + 1))
    total_grep=$(calc "$total_grep + $ms")
    total_search=$(calc "$total_search + $(grep "^word $word ms=" "$work/$name-query" |
      sed 's/.*ms=\([0-9.]*\).*/\1/')")
  done
  printf 'grep -ril       %.1f ms per word; search %.2f ms per word: %.0f times faster\n' \
    "$(calc "$total_grep / $words")" "$(calc "$total_search / $words")" \
    "$(calc "$total_grep / $total_search")"
}

"$bench" generate "$work/generated" 10000
measure generated "$work/generated" educación resume kalomi tusipo "mine ra" vigorlen "pla tri ves" quiful
if [ -d "$doc_site" ]; then
  cp -r "$doc_site" "$work/doc"
  cp "$work/generated/folivra.settings" "$work/doc/folivra.settings"
  measure documentation "$work/doc" signal widget thread container "event loop" timer unicode \
    "model view" qobject serialization
else
  echo "== documentation: $doc_site is missing (apt-get install qtbase5-doc-html)"
fi
