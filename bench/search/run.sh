#!/usr/bin/env bash
# Search figures side by side, on a generated 10,000-page site and on two real documentation
# sites: Rust's (Debian's rust-doc, 32,101 pages) and PostgreSQL's (postgresql-doc-15, 1,169
# pages); a site that is not installed is skipped (apt-get install rust-doc postgresql-doc-15).
# For each: pack time and size with and without the index (medians of ROUNDS pairs of packs,
# wall and processor time, a small stand-in reader in front so the site's own work is timed), the
# first query with the index opening and the same query again, per-keystroke search latency with
# the reader's search code (the queries of bench/search/queries/, typed letter by letter), the
# place of each query's wanted page among the results, and grep -ril over the same files.
# With BASELINE set to another build folder, its folivra-pack and search_bench run beside.
# bench/search/run.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=${1:?build folder}
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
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
# ranks BUILD PUBLICATION QUERIES: the place of each query's wanted page among 20 results, found
# with the build's search_probe (the reader's search code), and how many came first and top 3.
ranks() {
  local probe=$1/tests/e2e/search_probe publication=$2 query wanted place first=0 top3=0 n=0
  while IFS=$'\t' read -r query wanted; do
    place=$("$probe" "$publication" "$query" | cut -f1 |
      awk -v wanted="|$wanted|" 'index(wanted, "|" $0 "|") {print NR; exit}')
    n=$((n + 1))
    [ "${place:-0}" -eq 1 ] && first=$((first + 1))
    [ "${place:-0}" -ge 1 ] && [ "${place:-0}" -le 3 ] && top3=$((top3 + 1))
    printf '    %-3s %-26s -> %s\n' "${place:--}" "$query" \
      "$("$probe" "$publication" "$query" | head -1 | cut -f2)"
  done < <(grep -v '^#' "$3")
  printf '  wanted page     first for %d of %d, top 3 for %d\n' "$first" "$n" "$top3"
}
index_bytes() { "$1/tools/folivra-pack" list "$2" | awk '/\.folivra\/search-index  \(reserved\)$/ {print $2}'; }

# packs NAME SITE BUILD: pack figures of one site with one build's folivra-pack.
packs() {
  local name=$1 site=$2 from=$3 pack=$3/tools/folivra-pack
  local times with=() without=() with_cpu=() without_cpu=() added=()
  # With and without the index in turn, so that a slow phase of the machine falls on both.
  for ((i = 0; i < rounds; i++)); do
    times=$(timed "$pack" pack "$site" -o "$work/$name-with" --reader "$work/reader" --force)
    with+=("${times% *}") with_cpu+=("${times#* }")
    times=$(timed "$pack" pack "$site" -o "$work/$name-without" --reader "$work/reader" --force \
      --no-search)
    without+=("${times% *}") without_cpu+=("${times#* }")
    added+=("$(calc "(${with[i]} - ${without[i]}) * 100 / ${without[i]}")")
  done
  local bytes index
  bytes=$(du -sb --apparent-size "$site" | cut -f1)
  index=$(index_bytes "$from" "$work/$name-with")
  printf '  pack            %.2f s without the index, %.2f s with it (+%.0f%%, median of the pairs)\n' \
    "$(printf '%s\n' "${without[@]}" | median)" "$(printf '%s\n' "${with[@]}" | median)" \
    "$(printf '%s\n' "${added[@]}" | median)"
  printf '  pack cpu        %.2f s without the index, %.2f s with it (user and system)\n' \
    "$(printf '%s\n' "${without_cpu[@]}" | median)" "$(printf '%s\n' "${with_cpu[@]}" | median)"
  printf '  size            index %d bytes = %.1f%% of the files\n' "$index" \
    "$(calc "$index * 100 / $bytes")"
  "$pack" pack "$site" -o "$work/$name-with" --reader "$work/reader" --force 2>/dev/null |
    grep -o '; .*left out of the search index' | sed 's/^; /  left out        /' || true
}

# measure NAME SITE [QUERIES]: the figures of one site, with this build and the baseline's.
measure() {
  local name=$1 site=$2 queries=${3:-}
  local pages
  pages=$(find "$site" -type f \( -iname '*.htm' -o -iname '*.html' -o -iname '*.xhtml' \) | wc -l)
  echo "== $name: $pages pages, $(du -sb --apparent-size "$site" | cut -f1) bytes of files"
  local words=()
  if [ -n "$queries" ]; then
    mapfile -t words < <(grep -v '^#' "$queries" | cut -f1)
  else
    words=(educación resume kalomi tusipo "mine ra" vigorlen "pla tri ves" quiful)
  fi
  local from
  for from in "$build" ${BASELINE:+"$BASELINE"}; do
    echo "- $([ "$from" = "$build" ] && echo "this build" || echo "baseline $from")"
    packs "$name" "$site" "$from"
    "$from/bench/search_bench" query "$work/$name-with" "${words[@]}" >"$work/$name-query"
    grep '^first_ms' "$work/$name-query" | sed 's/^/  typing          /'
    [ -n "$queries" ] && ranks "$from" "$work/$name-with" "$queries"
  done
  # grep over the files as a plain folder, the cache warmed by a first run.
  local total_grep=0 total_search=0 word ms count=0
  for word in "${words[@]}"; do
    case $word in *" "*) continue ;; esac
    grep -ril -- "$word" "$site" >/dev/null || true
    ms=$(calc "$(seconds grep -ril -- "$word" "$site") * 1000")
    count=$((count + 1))
    total_grep=$(calc "$total_grep + $ms")
    total_search=$(calc "$total_search + $(grep -F "word $word ms=" "$work/$name-query" |
      sed 's/.*ms=\([0-9.]*\).*/\1/')")
  done
  [ "$count" -eq 0 ] || printf '  grep -ril       %.1f ms per word; search %.2f ms per word\n' \
    "$(calc "$total_grep / $count")" "$(calc "$total_search / $count")"
}

"$build/bench/search_bench" generate "$work/generated" 10000
measure generated "$work/generated"
settings=$work/generated/folivra.settings
for site in rust:/usr/share/doc/rust-doc/html postgresql:/usr/share/doc/postgresql-doc-15/html; do
  name=${site%%:*} folder=${site#*:}
  if [ ! -d "$folder" ]; then
    echo "== $name: $folder is missing (apt-get install rust-doc postgresql-doc-15)"
    continue
  fi
  cp -r "$folder" "$work/$name"
  # Debian links some files to other packages' (rust-doc's MathJax.js): a link that leads nowhere
  # here would stop pack.
  find "$work/$name" -xtype l -delete
  cp "$settings" "$work/$name/folivra.settings"
  measure "$name" "$work/$name" "$here/queries/$name.tsv"
  rm -rf "$work/$name"
done
