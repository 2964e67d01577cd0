#!/usr/bin/env bash
# Waits until no process runs inside the root (the reader's web engine helpers end a moment after
# the reader), so that it can be unmounted; after 30 seconds it ends those processes. Only
# processes whose root is this folder are looked at.
# Usage: settle_root.sh ROOT
root=$(realpath "$1")
inside() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && echo "${p#/proc/}"
    done
}
for second in $(seq 60); do
    pids=$(inside)
    [ -z "$pids" ] && exit 0
    # shellcheck disable=SC2086
    ((second < 30)) || kill $pids 2>/dev/null
    sleep 1
done
echo "processes still run inside $root: $(inside)" >&2
exit 1
