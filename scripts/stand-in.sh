# Sourced: the local stand-in school and the environment the client needs on this machine, shared by
# the run command and the desktop tour.

# The client's environment: without a camera the kits' stand-ins show a synthetic test picture, and
# Qt WebEngine refuses to start its sandbox as root.
stand_in_client_environment() {
    compgen -G '/dev/video*' >/dev/null || export CORVALO_SYNTHETIC_CAMERA=${CORVALO_SYNTHETIC_CAMERA:-1}
    [ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
}

# stand_in_start <root> <build> <lesson script> [more arguments for the sockets server]
# Starts the HTTPS services on every address the configuration names, and the messaging and
# whiteboard servers on the formal environment's host with the whiteboard password of the same
# configuration; the scripted teacher plays the lesson once a student joins. Their process ids go
# to stand_in_pids; stand_in_stop ends them.
stand_in_start() {
    local root=$1 build=$2 lesson=$3 password
    shift 3
    password=$(grep -o '"whiteboardPassword": *[0-9]*' "$root/config/school.json" | grep -o '[0-9]*$')
    "$build/tools/school/corvalo-school" &
    stand_in_pids=($!)
    "$build/tools/school/sockets/corvalo-school-sockets" --address 127.0.0.1 --password "$password" \
        --lesson "$lesson" "$@" &
    stand_in_pids+=($!)
}

stand_in_stop() {
    [ -z "${stand_in_pids[*]:-}" ] || kill "${stand_in_pids[@]}" 2>/dev/null || true
    stand_in_pids=()
}
