# Sourced: the X server with its window manager, and what the tour reads from it. Window ids are
# written in hex as xprop writes them.

# x_start <display number or empty for a free one> <log folder>: Xvfb at 1920x1080x24 with openbox
# (no compositor); exports DISPLAY. The screen's framebuffer is kept in an XWD file, x_framebuffer:
# what the screen shows. A picture read back through the root window (xwd -root) shows some of the
# client's windows black that the screen shows painted.
x_start() {
    local number=$1 logs=$2
    mkdir -p "$logs/framebuffer"
    x_framebuffer=$logs/framebuffer/Xvfb_screen0
    local server=(-screen 0 1920x1080x24 -fbdir "$logs/framebuffer" -nolisten tcp)
    if [ -n "$number" ]; then
        Xvfb ":$number" "${server[@]}" >"$logs/xvfb.txt" 2>&1 &
    else
        Xvfb -displayfd 3 "${server[@]}" 3>"$logs/display.txt" >"$logs/xvfb.txt" 2>&1 &
    fi
    x_server_pid=$!
    if [ -z "$number" ]; then
        wait_for 20 test -s "$logs/display.txt" || return 1
        number=$(cat "$logs/display.txt")
    fi
    export DISPLAY=":$number"
    wait_for 20 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || return 1
    openbox >"$logs/openbox.txt" 2>&1 &
    x_wm_pid=$!
    wait_for 20 x_wm_running
}

x_wm_running() {
    xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

x_stop() {
    [ -z "${x_wm_pid:-}" ] || kill "$x_wm_pid" 2>/dev/null || true
    [ -z "${x_server_pid:-}" ] || kill "$x_server_pid" 2>/dev/null || true
    x_wm_pid= x_server_pid=
}

x_hex() {
    printf '0x%x\n' "$1"
}

# The windows the window manager manages, and the window of a process.
x_managed() {
    xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'
}

x_pid_of() {
    xprop -id "$1" -notype _NET_WM_PID 2>/dev/null | grep -o '[0-9]*$'
}

x_viewable() {
    [ -n "$1" ] || return 1
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

x_exists() {
    [ -n "$1" ] || return 1
    xwininfo -id "$1" >/dev/null 2>&1
}

# x_geometry <id>: "x y width height" of the window's own area on the screen, without the frame.
x_geometry() {
    [ -n "$1" ] || return 1
    xwininfo -id "$1" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
        /^ *Width/ {w = $2} /^ *Height/ {h = $2}
        END {if (w != "") printf "%d %d %d %d\n", x, y, w, h}'
}

# x_frame <id>: "left right top bottom" of the frame the window manager draws around it.
x_frame() {
    local extents
    [ -n "$1" ] || return 1
    extents=$(xprop -id "$1" -notype _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*')
    echo "${extents:-0, 0, 0, 0}" | tr -d ,
}

x_is_dialog() {
    xprop -id "$1" -notype _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG
}

# x_modal_to <window> <owner>: the window is a modal window of its owner.
x_modal_to() {
    xprop -id "$1" -notype _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MODAL &&
        [ "$(xprop -id "$1" -notype WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*$')" = "$(x_hex "$(($2))")" ]
}

x_title() {
    xprop -id "$1" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

x_screen_size() {
    xwininfo -root | awk -F: '/^ *Width/ {w = $2} /^ *Height/ {h = $2} END {printf "%d %d\n", w, h}'
}

# The shown top-level windows of a process, managed ones (x_windows_of) and pop-ups that bypass the
# window manager (x_popups_of: tool tips, menus, bubbles).
x_windows_of() {
    local pid=$1 id
    for id in $(x_managed); do
        [ "$(x_pid_of "$id")" = "$pid" ] && x_viewable "$id" && echo "$id"
    done
    return 0
}

x_popups_of() {
    local pid=$1 id
    for id in $(xwininfo -root -children 2>/dev/null | grep -o '^ *0x[0-9a-f]*'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        [ "$(x_pid_of "$id")" = "$pid" ] && x_viewable "$id" && echo "$id"
    done
    return 0
}

# Mouse and keyboard. x_click_in <id> <x> <y>: a left click at a point of the window's own area.
x_click_in() {
    local geometry
    read -r -a geometry < <(x_geometry "$1")
    [ ${#geometry[@]} -eq 4 ] || return 1
    xdotool mousemove --sync $((geometry[0] + $2)) $((geometry[1] + $3)) click 1
}

x_click_at() {
    xdotool mousemove --sync "$1" "$2" click 1
}

x_activate() {
    xdotool windowactivate --sync "$(($1))" >/dev/null 2>&1 || xdotool windowfocus --sync "$(($1))" 2>/dev/null
}

x_keys() {
    xdotool key --clearmodifiers --delay 60 "$@"
}

x_type() {
    xdotool type --clearmodifiers --delay 40 -- "$1"
}

# Asks the window manager to close the window, as its title bar's close button does.
x_close() {
    x_activate "$1"
    x_keys alt+F4
}
