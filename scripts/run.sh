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
# Without a camera the kits' stand-ins show a synthetic test picture.
compgen -G '/dev/video*' >/dev/null || export CORVALO_SYNTHETIC_CAMERA=${CORVALO_SYNTHETIC_CAMERA:-1}
# Qt WebEngine refuses to start its sandbox as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1

# The HTTPS services on every address the configuration names, the messaging and whiteboard servers on
# the formal environment's host, with the whiteboard password of the same configuration.
"$build/tools/school/corvalo-school" &
services=$!
password=$(grep -o '"whiteboardPassword": *[0-9]*' "$root/config/school.json" | grep -o '[0-9]*$')
# The scripted teacher plays tools/school/lessons/first-lesson.txt once a student joins the lesson.
lesson=${CORVALO_LESSON:-$root/tools/school/lessons/first-lesson.txt}
"$build/tools/school/sockets/corvalo-school-sockets" --address 127.0.0.1 --password "$password" --lesson "$lesson" &
sockets=$!
trap 'kill "$services" "$sockets" 2>/dev/null || true' EXIT
cat <<'GUIDE'
The stand-in school is running on this machine.
  1. Sign in with the account student01 and the password Secret+2024=/ok
     (or the code login with 13800000001 and the code 246810).
  2. The stand-in offers an update first: "忽略此版本" goes on to the login window.
  3. On the timetable, press "进入教室" beside "日语初级 第3课"; the scripted teacher starts the lesson
     once you are in.
GUIDE
"$build/Corvalo/Corvalo" "$@"
