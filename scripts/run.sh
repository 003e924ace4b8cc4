#!/usr/bin/env bash
# Builds the client and runs it against the local stand-in school, which it starts first and stops after.
# Without a display the client runs on the offscreen platform.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVALO_BUILD_DIR:-$root/build}
source "$root/scripts/stand-in.sh"
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi
stand_in_client_environment

# The scripted teacher plays tools/school/lessons/first-lesson.txt once a student joins the lesson.
stand_in_start "$root" "$build" "${CORVALO_LESSON:-$root/tools/school/lessons/first-lesson.txt}"
trap stand_in_stop EXIT
cat <<'GUIDE'
The stand-in school is running on this machine.
  1. Sign in with the account student01 and the password Secret+2024=/ok
     (or the code login with 13800000001 and the code 246810).
  2. The stand-in offers an update first: "忽略此版本" goes on to the login window.
  3. On the timetable, press "进入教室" beside "日语初级 第3课"; the scripted teacher starts the lesson
     once you are in.
GUIDE
"$build/Corvalo/Corvalo" "$@"
