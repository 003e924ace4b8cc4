# Sourced: one run of the real program against the stand-in school, each run with its own state.

# client_start <run folder> <lesson script> [more arguments for the sockets server]
client_start() {
    client_dir=$1
    local lesson=$2
    shift 2
    mkdir -p "$client_dir"/{state,config,data,cache,runtime}
    chmod 700 "$client_dir/runtime"
    stand_in_start "$tour_root" "$tour_build" "$lesson" "$@" >"$client_dir/stand-in.txt" 2>&1
    # The services listen once the test authority is written; the client needs both.
    wait_for 30 grep -q 'test CA' "$client_dir/stand-in.txt" || fail "stand-in school" "did not start"
    XDG_STATE_HOME="$client_dir/state" XDG_CONFIG_HOME="$client_dir/config" XDG_DATA_HOME="$client_dir/data" \
        XDG_CACHE_HOME="$client_dir/cache" XDG_RUNTIME_DIR="$client_dir/runtime" \
        CORVALO_URL_SOCKET="$client_dir/runtime/corvalo-url" \
        "$tour_build/Corvalo/Corvalo" >"$client_dir/stdout.txt" 2>"$client_dir/console.txt" &
    client_pid=$!
    client_known=()
}

client_running() {
    [ -n "${client_pid:-}" ] || return 1
    kill -0 "$client_pid" 2>/dev/null
}

# Ends the client as SIGTERM does (in order), then the stand-in.
client_stop() {
    if client_running; then
        kill -TERM "$client_pid" 2>/dev/null || true
        wait_for 20 eval '! client_running' || kill -KILL "$client_pid" 2>/dev/null || true
    fi
    [ -z "${client_pid:-}" ] || wait "$client_pid" 2>/dev/null || true
    stand_in_stop
}

# The client's log: every line of its daily files so far.
client_log() {
    cat "$client_dir"/state/Corvalo/Logs/* 2>/dev/null
}

client_log_lines() {
    client_log | wc -l
}

# log_has <from line> <extended regular expression>: a line after the given one matches.
log_has() {
    client_log | tail -n +"$(($1 + 1))" | grep -Eq -- "$2"
}

# wait_log <seconds> <from line> <regex>
wait_log() {
    wait_for "$1" log_has "$2" "$3"
}

# The client's shown top-level windows, and one that was not shown before: new_window <seconds>
# [<width>x<height>] waits for a shown window of the client (of that size) that is not in client_known,
# adds it there and puts it in new_id.
client_windows() {
    x_windows_of "$client_pid"
}

unknown_window() {
    local id known size=${1:-}
    for id in $(client_windows); do
        for known in "${client_known[@]}"; do
            [ "$id" != "$known" ] || continue 2
        done
        [ -z "$size" ] || [ "$(x_geometry "$id" | cut -d" " -f3,4 --output-delimiter=x)" = "$size" ] || continue
        echo "$id"
        return 0
    done
    return 1
}

new_window() {
    # A window hidden since counts as new when it shows again.
    local id shown=()
    for id in "${client_known[@]}"; do
        x_viewable "$id" && shown+=("$id")
    done
    client_known=("${shown[@]}")
    new_id=
    wait_for "$1" eval "new_id=\$(unknown_window ${2:-})" || return 1
    client_known+=("$new_id")
}
