# Sourced: the classroom and the scripted lesson, followed by the commands the client logs as it
# receives them ("接收指令:<name>").

# The stage, in the classroom window's own coordinates: below the 56 px header, above the 48 px bottom
# bar, left of the 320 px right column (margins 10, spacing 6), a few pixels inside.
stage_rect() {
    local g
    read -r -a g < <(x_geometry "$classroom")
    stage=($((g[0] + 14)) $((g[1] + 66)) $((g[2] - 358)) $((g[3] - 124)))
}

# wait_command <seconds> <name>: the next received command of that name after the last one waited for.
wait_command() {
    local limit=$1 name=$2 line
    if ! wait_for "$limit" command_line_after "$name" >/dev/null; then
        fail "$run_name: command $name arrives" "not logged within $limit s"
        return 1
    fi
    command_line=$(command_line_after "$name")
}

command_line_after() {
    client_log | awk -v from="$command_line" -v name="接收指令:$1," \
        'NR > from && index($0, name) {print NR; found = 1; exit} END {exit !found}'
}

classroom_enter() {
    # The first "进入教室" of the page is beside "日语初级 第3课": the page's first focusable button.
    x_click_in "$timetable" 600 560
    x_keys Tab Return
    opened classroom 60 || return 1
    classroom=$opened_id
    command_line=0
    verdict "$run_name: the timetable goes when the classroom opens" "it stays" closed "$timetable" 10
}

# The title bar's device-check button and the speaking area's button draw something (a flat area is
# a missing picture), and the log names no missing picture. The courseware-panel button beside the
# title loses its pictures once the classroom shows, so it is not among them.
check_pictures() {
    local file=$1 g what x y w h flat
    read -r -a g < <(x_geometry "$classroom")
    while read -r what x y w h; do
        [ $x -ge 0 ] || x=$((g[2] + x))
        [ $y -ge 0 ] || y=$((g[3] + y))
        flat=$(spread "$file" $((g[0] + x)) $((g[1] + y)) "$w" "$h")
        verdict "$run_name: picture of $what drawn" "the area ${w}x${h}+$x+$y is flat (spread $flat) in $(basename "$file")" \
            at_least "$flat" 0.04
    done <<'AREAS'
device-check-button -171 14 28 28
speak-button-icon -320 443 34 18
AREAS
}

lesson_play() {
    local answer=$1 waiting
    wait_command 60 开启直播 || return 1
    settle 2
    stage_rect
    shot "$run_name-classroom-waiting"
    waiting=$shot_file
    check_pictures "$waiting"
    check_bubbles_inside "$run_name: bubbles inside their windows (waiting)"

    wait_command 30 加载课件 || return 1
    settle 3
    shot "$run_name-page-courseware"
    verdict "$run_name: page courseware shows on the stage" "the stage looks as it did while waiting" \
        at_least "$(changed_share "$waiting" "$shot_file" "${stage[@]}")" 0.05
    wait_command 30 上麦 && settle && shot "$run_name-on-mic"

    camera_question "$answer"

    wait_command 60 设置视频小窗口 && settle && shot "$run_name-shrink"
    wait_command 30 禁麦克风 && settle && shot "$run_name-mic-banned"
    wait_command 30 取消禁麦克风 && settle && shot "$run_name-mic-unbanned"
    if [ "$answer" = close ]; then
        wait_command 30 取消课件 && stage_waiting "$waiting" "page courseware"
    fi

    wait_command 60 加载课件 || return 1
    # The HTML courseware loads in a web view: the classroom keeps its native window and its place.
    settle 5
    shot "$run_name-html-courseware"
    check_kept "$run_name: classroom keeps its X window when HTML courseware loads" "$classroom" classroom
    follow_classroom
    check_centred "$run_name: classroom stays centred when HTML courseware loads" "$classroom"
    verdict "$run_name: HTML courseware shows on the stage" "the stage looks as it did while waiting" \
        at_least "$(changed_share "$waiting" "$shot_file" "${stage[@]}")" 0.05

    quiz
    wait_command 60 送花 && settle 2 && shot "$run_name-flower"
    check_bubbles_inside "$run_name: bubbles inside their windows (flower)"
    wait_command 30 取消课件 && stage_waiting "$waiting" "HTML courseware"
    wait_command 30 下麦 && settle && shot "$run_name-off-mic"
    wait_command 60 关闭直播 && settle 2 && shot "$run_name-lesson-ended"
    check_kept "$run_name: classroom keeps its X window through the lesson" "$classroom" classroom
}

# After 取消课件 the stage returns to the look it had before any courseware came.
stage_waiting() {
    local waiting=$1 what=$2
    off_shot=
    if wait_for 10 stage_looks_waiting "$waiting"; then
        pass "$run_name: the stage returns to its waiting look after $what is taken off"
    else
        fail "$run_name: the stage returns to its waiting look after $what is taken off" \
            "$(changed_share "$waiting" "$shot_file" "${stage[@]}") of the stage differs from $(basename "$waiting") in $(basename "$shot_file")"
    fi
}

stage_looks_waiting() {
    settle 1
    # Only the last of these screenshots stays.
    if [ -n "${off_shot:-}" ] && [ "$off_shot" = "$shot_file" ]; then
        rm -f "$shot_file"
        shot_count=$((shot_count - 1))
    fi
    shot "$run_name-courseware-off"
    off_shot=$shot_file
    at_most "$(changed_share "$1" "$shot_file" "${stage[@]}")" 0.02
}

# The camera question: a dialog that paints its text at once and answers a click, or its window's
# close, within seconds. Nothing of the student's camera goes large before "同意".
camera_question() {
    local answer=$1 dialog
    if ! new_window 60; then
        fail "$run_name: camera question opens" "no dialog within 60 s"
        return
    fi
    dialog=$new_id
    # The classroom as the question first shows, before the teacher enlarges the student's video.
    shot "$run_name-camera-question-asked"
    local asking=$shot_file
    shot_painted camera-question "$dialog"
    check_centred "$run_name: camera question centred" "$dialog"
    verdict "$run_name: camera question is modal to the classroom" "window $dialog is not a modal window of $classroom" \
        x_modal_to "$dialog" "$classroom"
    verdict "$run_name: camera question is titled 晴川网校" "its title is \"$(x_title "$dialog")\"" \
        test "$(x_title "$dialog")" = 晴川网校
    if [ "$answer" = agree ]; then
        # The teacher enlarges the student's video while the question is open.
        wait_command 30 设置视频大窗口
        settle 2
        shot "$run_name-camera-question-enlarged"
        # The stage (under the question) shows no camera picture yet.
        verdict "$run_name: own camera not shown before 同意" "the stage changed after the enlargement ($(basename "$asking"), $(basename "$shot_file"))" \
            at_most "$(changed_share "$asking" "$shot_file" "${stage[@]}")" 0.1
        # "同意": the dialog's only button, centred in its bottom band.
        local g
        read -r -a g < <(x_geometry "$dialog")
        x_click_in "$dialog" $((g[2] / 2)) $((g[3] - 35))
    else
        x_close "$dialog"
    fi
    if closed "$dialog" 5; then
        pass "$run_name: camera question answers ($answer)"
    else
        shot "$run_name-camera-question-stuck"
        fail "$run_name: camera question answers ($answer)" "the dialog is still shown 5 s after the $answer"
        # Keep trying so the rest of the lesson can be seen.
        local tries=0
        while x_viewable "$dialog" && [ $tries -lt 20 ]; do
            if [ "$answer" = agree ]; then x_click_in "$dialog" $((g[2] / 2)) $((g[3] - 35)); else x_close "$dialog"; fi
            closed "$dialog" 5 || true
            tries=$((tries + 1))
        done
    fi
    shot "$run_name-camera-answered"
    if [ "$answer" != agree ]; then
        # Closed, the question counts as refused: the teacher's enlargement shows no camera either.
        local refused=$shot_file
        wait_command 30 设置视频大窗口
        settle 2
        shot "$run_name-camera-refused-enlarged"
        verdict "$run_name: no camera after the question is closed" "the stage changed after the enlargement ($(basename "$refused"), $(basename "$shot_file"))" \
            at_most "$(changed_share "$refused" "$shot_file" "${stage[@]}")" 0.1
    fi
}

# The quiz opens in its own dialog; the second option ("苹果") answers it.
quiz() {
    if ! opened quiz 60; then
        return
    fi
    local quiz=$opened_id g
    verdict "$run_name: the quiz is a dialog" "window $quiz is not" x_is_dialog "$quiz"
    read -r -a g < <(x_geometry "$quiz")
    x_click_in "$quiz" $((g[2] / 2)) 139
    verdict "$run_name: the quiz closes when answered" "still shown" closed "$quiz" 10
}

# When the classroom's X window was replaced, the tour goes on with the new one.
follow_classroom() {
    x_viewable "$classroom" && return
    if new_window 5; then
        classroom=$new_id
        note "the classroom goes on in X window $classroom"
        stage_rect
    fi
}
