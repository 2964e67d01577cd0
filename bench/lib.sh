# Shared by the start-up benchmarks (bench/*/run.sh), sourced: timing a program from its start
# until it is ready, and medians.

# Milliseconds since the epoch, without starting a process.
now_ms() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((t / 1000))
}

# The median of the first field of the lines on standard input.
median() { awk 'NF {print $1}' | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# time_start READY PROGRAM [ARGUMENTS...]: starts the program in the background and runs the
# command READY until it succeeds. Sets started_pid and started_ms (the time from the start to
# ready); fails the benchmark when the program ends first.
time_start() {
    local ready=$1 start
    shift
    start=$(now_ms)
    "$@" >/dev/null 2>&1 &
    started_pid=$!
    until $ready; do
        kill -0 "$started_pid" 2>/dev/null || { echo "ended before it was ready: $*" >&2; exit 1; }
        sleep 0.01
    done
    started_ms=$(($(now_ms) - start))
}

# Ends the program time_start started.
stop_started() {
    kill "$started_pid" 2>/dev/null || true
    wait "$started_pid" 2>/dev/null || true
}
