#!/usr/bin/env bash
# folivra-pack run under an X server: the sample's window appears, the temporary publication
# exists while it shows, closing the window (its title bar's close button) ends the command, and the
# publication is gone. Then the same with the reader killed.
# Usage: pack_run.sh FOLIVRA_PACK FOLIVRA_READER SAMPLE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/wait_for.sh"
PACK=$1
READER=$2
SAMPLE=$3
SCRATCH=$(mktemp -d)
runner=""
cleanup() {
    [ -z "$runner" ] || kill "$runner" 2>/dev/null || true
    rm -rf "$SCRATCH"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
export XDG_RUNTIME_DIR=$SCRATCH/runtime FOLIVRA_REGISTRY=$SCRATCH/registry.sqlite3
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp -r "$SAMPLE" "$SCRATCH/guide"
TITLE=$(sed -n 's/^TITLE=//p' "$SCRATCH/guide/folivra.settings")
publications() { find "$XDG_RUNTIME_DIR" -type f -name guide; }

# The caption is the title and the version.
window() { xdotool search --onlyvisible --name "^$TITLE " 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window)" ]; }
ended() { ! kill -0 "$runner" 2>/dev/null; }

start_run() {
    "$PACK" run "$SCRATCH/guide" --reader "$READER" >"$SCRATCH/out" 2>&1 &
    runner=$!
    wait_for 120 has_window || fail "no window titled '$TITLE': $(cat "$SCRATCH/out")"
    [ "$(publications | wc -l)" -eq 1 ] || fail "no temporary publication while the window shows"
}

# Sets status to run's exit status.
finish_run() {
    wait_for 60 ended || fail "run did not end when the reader did"
    status=0
    wait "$runner" || status=$?
    runner=""
}

start_run
grep -q "no problems found" "$SCRATCH/out" || fail "run did not show check's report: $(cat "$SCRATCH/out")"
# The close button is the last of the title bar's buttons, in the top right corner.
width=$(xdotool getwindowgeometry "$(window)" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
xdotool mousemove --window "$(window)" $((width - 18)) 14 click 1
finish_run
[ "$status" -eq 0 ] || fail "closing the window gave status $status: $(cat "$SCRATCH/out")"
[ -z "$(publications)" ] || fail "the temporary publication stayed: $(publications)"

start_run
pkill -KILL -P "$runner"
finish_run
[ "$status" -eq 137 ] || fail "a killed reader gave status $status"
[ -z "$(publications)" ] || fail "the temporary publication stayed after the reader was killed"
echo PASS
