#!/bin/bash
# Runs a test program inside a private D-Bus session whose gnome-keyring is unlocked, with its keyring
# files in a fresh folder: the user's own keyrings are never touched.
set -euo pipefail
data=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$data" "$runtime"' EXIT
export XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$runtime"
exec dbus-run-session -- bash -c '
    printf "corvalo-test" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    keyring=$!
    for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames \
            | grep -q org.freedesktop.secrets && break
        sleep 0.1
    done
    status=0
    "$@" || status=$?
    kill "$keyring" 2>/dev/null || true
    wait "$keyring" 2>/dev/null || true
    exit $status' bash "$@"
