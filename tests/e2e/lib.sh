# Shared by the end-to-end scripts: strict mode, a scratch folder removed on exit, a stand-in
# reader program, and small assertions that name what went wrong.
set -euo pipefail
PACK=$1
SAMPLE=$2
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
READER=$SCRATCH/reader
printf '#!/bin/sh\nexit 0\n' >"$READER"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The lower-case form the publication keeps: ASCII letters only.
lower() { LC_ALL=C tr 'A-Z' 'a-z' <<<"$1"; }

# run_fails PHRASE COMMAND...: the command must fail with one line on stderr containing PHRASE.
run_fails() {
    local phrase=$1
    shift
    local status=0
    "$@" >"$SCRATCH/out" 2>"$SCRATCH/err" || status=$?
    [ "$status" -ne 0 ] || fail "succeeded: $*"
    [ "$(wc -l <"$SCRATCH/err")" -eq 1 ] || fail "not one line on stderr: $* -> $(cat "$SCRATCH/err")"
    grep -qF -- "$phrase" "$SCRATCH/err" || fail "stderr of '$*' lacks '$phrase': $(cat "$SCRATCH/err")"
}
