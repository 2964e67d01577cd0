# Sourced by the shell tests: waiting for a condition.

# wait_for SECONDS COMMAND...: true as soon as the command succeeds, false when the time is up.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}
