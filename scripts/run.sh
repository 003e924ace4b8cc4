#!/usr/bin/env bash
# Builds the client and runs it against the local stand-in school, which it starts first and stops after.
# Without a display the client runs on the offscreen platform.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVALO_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi
# Qt WebEngine refuses to start its sandbox as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1

"$build/tools/school/corvalo-school" &
school=$!
trap 'kill "$school" 2>/dev/null || true' EXIT
"$build/Corvalo/Corvalo" "$@"
