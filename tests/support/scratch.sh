# Sourced by the shell tests: a scratch folder, removed at exit together with every process
# whose id the test adds to pids; and fail, which ends the test with its message.

SCRATCH=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$SCRATCH"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
