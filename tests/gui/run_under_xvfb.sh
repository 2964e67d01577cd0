#!/bin/sh
# Runs a command under its own X server. Xvfb picks a free display itself (-displayfd), so tests
# that run at the same time never share or fight over a display number. -noreset: the server
# would otherwise reset when its last client leaves, refusing a reader that starts just then.
#
# FOLIVRA_GUI_ATTEMPTS (scripts/test.sh sets it) lets a failed run be run again, each time under
# a fresh server, up to that many runs in all; each run after the first is noted in the file
# FOLIVRA_GUI_RERUNS names, with the test's name (FOLIVRA_GUI_TEST), for the summary.
set -u

run_once() {
    fifo=$(mktemp -u) && mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
    server=$!
    read -r display <"$fifo"
    rm -f "$fifo"
    if [ -z "$display" ]; then
        echo "Xvfb did not start" >&2
        kill "$server" 2>/dev/null
        return 1
    fi
    DISPLAY=":$display" "$@"
    status=$?
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    return $status
}

attempts=${FOLIVRA_GUI_ATTEMPTS:-1}
attempt=1
while :; do
    run_once "$@"
    status=$?
    if [ "$status" -eq 0 ] || [ "$attempt" -ge "$attempts" ]; then
        exit "$status"
    fi
    attempt=$((attempt + 1))
    name=${FOLIVRA_GUI_TEST:-$1}
    echo "== $name failed (status $status): run $attempt of $attempts" >&2
    if [ -n "${FOLIVRA_GUI_RERUNS:-}" ]; then
        echo "$name failed (status $status) and ran again" >>"$FOLIVRA_GUI_RERUNS"
    fi
done
