#!/usr/bin/env bash
# The content path beside plain files, in the real web engine: opening a 1.6 MB page with 40
# resources, and seeking near the end of a 200 MB audio file (time, memory of the reader's
# processes, bytes read), then again to its middle. Each measurement is a fresh process; the ways
# alternate; medians of ROUNDS runs. bench/content_path/run.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=${1:?build folder}
rounds=${2:-5}
program=$build/src/qt/content_path_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1}
run() { xvfb-run -a "$program" "$@" 2>/dev/null | grep -E "^(open|media) "; }

QT_QPA_PLATFORM=offscreen "$program" prepare "$work" 2>/dev/null
for ((i = 0; i < rounds; i++)); do
  for way in store plain; do run open "$way" "$work"; run media "$way" "$work"; done
done | tee "$work/figures"

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
field() { grep "^$1 $2 " "$work/figures" | grep -o "$3=[0-9.]*" | cut -d= -f2 | median; }
echo "== medians of $rounds runs"
for key in "open open_ms" "media seek_ms" "media rss_mib" "media read_mib" "media seek2_ms" \
  "media read2_mib"; do
  set -- $key
  printf '%-16s store %8s   plain %8s\n' "$2" "$(field "$1" store "$2")" "$(field "$1" plain "$2")"
done
