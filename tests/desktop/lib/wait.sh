# Sourced: waiting for a condition with a time limit, never for a fixed time alone.

# wait_for <seconds> <command...>: runs the command every 0.2 s until it succeeds; fails after the limit.
wait_for() {
    local limit=$1
    shift
    local deadline=$(($(date +%s%N) / 1000000 + limit * 1000))
    until "$@"; do
        [ $(($(date +%s%N) / 1000000)) -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
