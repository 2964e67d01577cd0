#!/usr/bin/env bash
# Block hash figures side by side, in one run: pack of a large real site with this build's
# folivra-pack and with one that writes no block hashes (a build of the commit before them),
# taken in turn; verify of the packed site, which checks every byte against the list; a content
# request with and without the list (request_bench); streaming and seeking a 200 MB medium with
# and without the list (stream_bench). The site is the first folder given that exists; by
# default Python's documentation from Debian's python3.11-doc.
# bench/integrity/run.sh BUILD_DIR OLD_PACK [ROUNDS] [SITE]
set -euo pipefail
build=${1:?build folder}
old_pack=${2:?folivra-pack without block hashes}
rounds=${3:-5}
site=${4:-/usr/share/doc/python3.11/html}
pack=$build/tools/folivra-pack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nexit 0\n' >"$work/reader"

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
calc() { awk "BEGIN {print $*}"; }
seconds() { local start=$(date +%s.%N); "$@" >/dev/null 2>&1; calc "$(date +%s.%N) - $start"; }

# Dereferenced, so that both packs read the same plain files.
cp -rL "$site" "$work/site"
bytes=$(du -sb --apparent-size "$work/site" | cut -f1)
files=$(find "$work/site" -type f | wc -l)
new=() old=() ratio=()
for ((i = 0; i < rounds; i++)); do
  old+=("$(seconds "$old_pack" pack "$work/site" -o "$work/old" --reader "$work/reader" --force)")
  new+=("$(seconds "$pack" pack "$work/site" -o "$work/new" --reader "$work/reader" --force)")
  ratio+=("$(calc "${new[i]} / ${old[i]}")")
done
echo "== $site: $files files, $bytes bytes"
printf 'pack            %.2f s without block hashes, %.2f s with them (%.3fx, median of the pairs)\n' \
  "$(printf '%s\n' "${old[@]}" | median)" "$(printf '%s\n' "${new[@]}" | median)" \
  "$(printf '%s\n' "${ratio[@]}" | median)"
size=$(stat -c %s "$work/new")
list=$("$pack" list "$work/new" | awk '/\.folivra\/block-hashes  \(reserved\)$/ {print $2}')
printf 'list            %d bytes = %.3f%% of the publication\n' "$list" "$(calc "$list * 100 / $size")"
verify=()
for ((i = 0; i < rounds; i++)); do verify+=("$(seconds "$pack" verify "$work/new")"); done
v=$(printf '%s\n' "${verify[@]}" | median)
printf 'verify          %.3f s for %d bytes: %.2f GB/s (median)\n' "$v" "$size" "$(calc "$size / $v / 1e9")"

echo "== content request (10,000 entries)"
"$build/bench/request_bench" --benchmark_filter='BM_ProtocolRequest' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median'
echo "== 200 MB medium"
"$build/bench/stream_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E 'median'
