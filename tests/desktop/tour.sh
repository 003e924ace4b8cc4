#!/usr/bin/env bash
# The desktop tour: the real program from the run command's binaries on Xvfb (1920x1080) under
# openbox, driven by xdotool the way a student meets it, twice: once answering the camera question
# with "同意", once closing it. Every step leaves a screenshot under <build>/desktop-tour/ and checks
# the picture; each check prints "PASS: <check>" or "FAIL: <check>: <detail>", and the tour exits
# non-zero when any failed. TOUR_DISPLAY=<n> runs on that display number instead of a free one;
# TOUR_RUNS="agree" (or "close") plays one run only.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tour_root=$(cd "$here/../.." && pwd)
tour_build=${CORVALO_BUILD_DIR:-$tour_root/build}

# The stand-in school listens on fixed loopback ports: as root the tour runs in a network namespace of
# its own, so another stand-in on the machine does not answer it.
if [ -z "${TOUR_NAMESPACE:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    exec unshare --net env TOUR_NAMESPACE=1 bash "${BASH_SOURCE[0]}" "$@"
fi
[ -z "${TOUR_NAMESPACE:-}" ] || ip link set lo up

source "$tour_root/scripts/stand-in.sh"
for part in report wait x11 picture client checks; do
    source "$here/lib/$part.sh"
done
for part in entry lesson settings; do
    source "$here/steps/$part.sh"
done

for binary in Corvalo/Corvalo tools/school/corvalo-school tools/school/sockets/corvalo-school-sockets; do
    [ -x "$tour_build/$binary" ] || { echo "tour: $tour_build/$binary is not built"; exit 2; }
done
tour_shots=$tour_build/desktop-tour
rm -rf "$tour_shots"
mkdir -p "$tour_shots"
tour_work=$(mktemp -d)
finish() {
    client_stop 2>/dev/null
    x_stop
    rm -rf "$tour_work"
}
trap finish EXIT
trap "exit 143" INT TERM
stand_in_client_environment
x_start "${TOUR_DISPLAY:-}" "$tour_work" || { echo "tour: no X server"; exit 2; }
note "display $DISPLAY, screenshots in $tour_shots"
started=$SECONDS

# First run: the run command's lesson as it stands; the camera question answered "同意". After the
# lesson the settings with every page, the device check, the smallest and the maximised classroom,
# and the logout from the settings' account page.
run_agree() {
    client_start "$tour_work/agree" "$tour_root/tools/school/lessons/first-lesson.txt"
    if entry_sign_in && entry_timetable && classroom_enter; then
        lesson_play agree
        settings_every_page
        settings_device_check
        classroom_resize
        settings_logout
    fi
}

# Second run: the same lesson with the page courseware also taken off before the HTML courseware comes,
# at a faster pace; the camera question's window closed. Before it, the logout from the timetable.
run_close() {
    sed 's/^\([0-9.]*\)\( *web \)/3 nocourseware\n\1\2/' "$tour_root/tools/school/lessons/first-lesson.txt" \
        >"$tour_work/second-lesson.txt"
    client_start "$tour_work/close" "$tour_work/second-lesson.txt" --scale 0.6
    if entry_sign_in && entry_timetable && timetable_logout && entry_sign_in again && entry_timetable &&
        classroom_enter; then
        lesson_play close
    fi
}

for run_name in ${TOUR_RUNS:-agree close}; do
    "run_$run_name"
    client_stop
    check_logs
done

note "took $((SECONDS - started)) s"
report_summary
