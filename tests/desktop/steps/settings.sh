# Sourced: the settings window with every page, the device check, the classroom at its smallest and
# maximised, and the two logouts.

# The settings window's list: rows of 40 px from 20 px below the 44 px title.
settings_row() {
    x_click_in "$1" 80 $((44 + 20 + 40 * $2 + 20))
}

# classroom_click <x> <y>: a point of the classroom; a negative coordinate counts from the far edge.
classroom_click() {
    local g x=$1 y=$2
    read -r -a g < <(x_geometry "$classroom")
    [ "$x" -ge 0 ] || x=$((g[2] + x))
    [ "$y" -ge 0 ] || y=$((g[3] + y))
    x_click_in "$classroom" "$x" "$y"
}

# settings_open <what> <x> <y>: the classroom's button at that point opens the settings window.
settings_open() {
    classroom_click "$2" "$3"
    opened "$1" 20 || return 1
    settings=$opened_id
}

# A pop-up list of the window (the server node's on the system page): painted and inside the window.
check_popup_list() {
    local popup
    if ! wait_for 5 eval '[ -n "$(x_popups_of "$client_pid")" ]'; then
        fail "$run_name: $1 pop-up list opens" "no pop-up window within 5 s"
        return
    fi
    popup=$(x_popups_of "$client_pid" | head -1)
    settle
    shot "$run_name-$1-list"
    check_painted "$run_name: $1 pop-up list painted" "$shot_file" "$popup"
    check_bubbles_inside "$run_name: $1 pop-up list inside its window"
    x_keys Escape
    wait_for 5 eval '[ -z "$(x_popups_of "$client_pid")" ]' || true
}

# "设置" in the bottom bar, right-aligned before the health indicators.
settings_every_page() {
    settings_open settings -460 -24 || return 1
    local row pages=(account system system-check video files questionnaire)
    for row in 0 1 2 3 4 5; do
        settings_row "$settings" "$row"
        settle 1.5
        shot "$run_name-settings-${pages[$row]}"
        check_painted "$run_name: settings page ${pages[$row]} painted" "$shot_file" "$settings"
        check_bubbles_inside "$run_name: bubbles inside their windows (settings ${pages[$row]})"
        if [ "$row" -eq 1 ]; then
            # "服务器节点": the page's first pop-up button.
            x_click_in "$settings" 532 84
            check_popup_list server-node
        fi
    done
    check_kept "$run_name: settings window keeps its X window" "$settings" settings
    x_close "$settings"
    verdict "$run_name: the settings window closes" "still shown" closed "$settings" 10
}

# The device check: the title bar's button left of the version opens it; each of its pages through
# its list; closing it unfinished asks "尚未完成检测", whose "确定" ends it.
settings_device_check() {
    settings_open device-check -157 28 || return 1
    local row pages=(speaker microphone camera)
    for row in 0 1 2; do
        settings_row "$settings" "$row"
        settle 2
        shot "$run_name-device-check-${pages[$row]}"
        check_painted "$run_name: device check page ${pages[$row]} painted" "$shot_file" "$settings"
    done
    x_close "$settings"
    if opened "unfinished-check question" 10; then
        local question=$opened_id g
        read -r -a g < <(x_geometry "$question")
        x_click_in "$question" $((g[2] / 2 + 70)) $((g[3] - 40))
        verdict "$run_name: 确定 answers the unfinished-check question" "still shown 5 s after the click" \
            closed "$question" 5
    fi
    verdict "$run_name: the device check closes" "still shown" closed "$settings" 10
    x_viewable "$settings" && x_close "$settings"
}

# Asked for 1x1, the classroom keeps the smallest size its layout needs; the zoom button maximises it.
classroom_resize() {
    local g hints
    xdotool windowsize "$((classroom))" 1 1
    settle 1.5
    read -r -a g < <(x_geometry "$classroom")
    shot "$run_name-classroom-smallest"
    hints=$(xprop -id "$classroom" WM_NORMAL_HINTS | grep -o 'minimum size: [0-9]* by [0-9]*')
    if [ -z "$hints" ] || [ "${g[2]}" -lt 640 ] || [ "${g[3]}" -lt 400 ]; then
        fail "$run_name: classroom has a minimum size" "asked for 1x1 it became ${g[2]}x${g[3]} (${hints:-no minimum size hint})"
        xdotool windowsize "$((classroom))" 900 600
        settle 1.5
        shot "$run_name-classroom-900x600"
    else
        pass "$run_name: classroom has a minimum size"
    fi
    check_bubbles_inside "$run_name: bubbles inside their windows (small classroom)"
    # The title bar's zoom button, third of the three at the top left.
    xdotool mousemove --sync $((g[0] + 40)) $((g[1] + 20))
    classroom_click 60 20
    local s
    read -r -a s < <(x_screen_size)
    if wait_for 5 eval '[ "$(x_geometry "$classroom" | cut -d" " -f3-)" = "${s[0]} ${s[1]}" ]'; then
        pass "$run_name: the zoom button maximises the classroom"
    else
        fail "$run_name: the zoom button maximises the classroom" "it is $(x_geometry "$classroom")"
    fi
    settle 1.5
    shot "$run_name-classroom-maximised"
    check_kept "$run_name: classroom keeps its X window when resized" "$classroom" classroom
    check_bubbles_inside "$run_name: bubbles inside their windows (maximised classroom)"
    classroom_click 60 20
    settle 1.5
}

# "退出登录" on the settings' account page leads to the login window, as the timetable's does.
settings_logout() {
    settings_open settings-for-logout -460 -24 || return 1
    settings_row "$settings" 0
    settle
    x_click_in "$settings" 459 236
    logged_out "settings' account page"
}

# The timetable's account name opens a pop-up whose "退出登录" logs out.
timetable_logout() {
    local g
    read -r -a g < <(x_geometry "$timetable")
    x_click_in "$timetable" $((g[2] - 38)) 24
    settle
    shot "$run_name-timetable-account"
    x_click_in "$timetable" $((g[2] - 70)) 66
    logged_out timetable
}

logged_out() {
    if opened "login window after logout from the $1" 15 380x500; then
        login_window=$opened_id
        pass "$run_name: 退出登录 on the $1 leads to the login window"
    else
        fail "$run_name: 退出登录 on the $1 leads to the login window" "no login window within 15 s"
        return 1
    fi
}
