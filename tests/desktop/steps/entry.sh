# Sourced: the way in. The update offer, the login window, the timetable and its logout, the classroom.

# A short pause for the last paint before a screenshot; the condition itself was waited for.
settle() {
    sleep "${1:-0.6}"
}

# opened <what> <seconds> [<width>x<height>]: a new window of the client (of that size), centred where
# it first shows and painted; its id goes to opened_id.
opened() {
    local what=$1 limit=$2
    opened_id=
    if ! new_window "$limit" "${3:-}"; then
        fail "$run_name: $what opens" "no new window of the client within $limit s"
        shot "$run_name-no-$what"
        return 1
    fi
    opened_id=$new_id
    check_centred "$run_name: $what opens centred" "$opened_id"
    shot_painted "$what" "$opened_id"
}

# shot_painted <what> <id>: the window is painted within a few seconds (a page may still load); the
# last screenshot stays.
shot_painted() {
    local tries=0
    until settle && shot "$run_name-$1" && painted "$shot_file" "$2" || [ $tries -ge 8 ]; do
        rm -f "$shot_file"
        shot_count=$((shot_count - 1))
        tries=$((tries + 1))
    done
    check_painted "$run_name: $1 painted" "$shot_file" "$2"
}

closed() {
    wait_for "$2" eval "! x_viewable $1"
}

# The update offer comes first; "忽略此版本" (the left of its two buttons) leads to the login window.
# With "again" the login window after a logout is shown already.
entry_sign_in() {
    if [ "${1:-}" != again ]; then
        opened "update offer" 60 420x400 || return 1
        local update=$opened_id
        x_click_in "$update" 122 342
        verdict "$run_name: 忽略此版本 closes the update offer" "the offer stays" closed "$update" 10
        opened "login window" 30 380x500 || return 1
        login_window=$opened_id
    fi
    # The account and password fields, then Enter.
    x_click_in "$login_window" 190 201
    x_keys ctrl+a BackSpace
    x_type student01
    x_click_in "$login_window" 115 257
    x_keys ctrl+a BackSpace
    x_type 'Secret+2024=/ok'
    x_keys Return
}

# The timetable replaces the login window; its page lists the lessons.
entry_timetable() {
    opened timetable 60 || return 1
    timetable=$opened_id
    verdict "$run_name: the login window goes after sign-in" "it stays" closed "$login_window" 10
    settle 2
    check_centred "$run_name: timetable stays centred" "$timetable"
}
