# Sourced: the checks of what the student sees, on the X server and in the screenshots.

# check_centred <check> <id>: the window, with or without the window manager's frame, is centred on
# the screen within a few pixels, and lies wholly on the screen.
check_centred() {
    local check=$1 id=$2 g f s
    read -r -a g < <(x_geometry "$id")
    read -r -a f < <(x_frame "$id")
    read -r -a s < <(x_screen_size)
    if [ ${#g[@]} -ne 4 ]; then
        fail "$check" "window $id is gone"
        return
    fi
    local left=$((g[0] - f[0])) top=$((g[1] - f[2])) right=$((g[0] + g[2] + f[1])) bottom=$((g[1] + g[3] + f[3]))
    local where="at ${g[0]},${g[1]} size ${g[2]}x${g[3]} (frame $left,$top-$right,$bottom) on ${s[0]}x${s[1]}"
    if [ "$left" -lt 0 ] || [ "$top" -lt 0 ] || [ "$right" -gt "${s[0]}" ] || [ "$bottom" -gt "${s[1]}" ]; then
        fail "$check" "partly off the screen: $where"
        return
    fi
    # Centred as the window, as its frame, or as the window's size put at the frame's corner.
    local dx=$((2 * g[0] + g[2] - s[0])) dy=$((2 * g[1] + g[3] - s[1]))
    local fdx=$((left + right - s[0])) fdy=$((top + bottom - s[1]))
    local cdx=$((2 * left + g[2] - s[0])) cdy=$((2 * top + g[3] - s[1]))
    if near "$dx" "$dy" || near "$fdx" "$fdy" || near "$cdx" "$cdy"; then
        pass "$check"
    else
        fail "$check" "not centred: $where, centre off by $((dx / 2)),$((dy / 2))"
    fi
}

# check_kept <check> <id> <what>: the window is still shown with the same X id and the client shows no
# other window in its place.
check_kept() {
    local check=$1 id=$2 what=$3 others
    others=$(unknown_window || true)
    if ! x_viewable "$id"; then
        fail "$check" "$what's X window $id is no longer shown${others:+; the client now shows $others}"
    elif [ -n "$others" ]; then
        fail "$check" "a new X window $others appeared beside $what's $id"
    else
        pass "$check"
    fi
}

# check_painted <check> <screenshot> <id>: the window is not uniformly black or flat, and shows text
# (dark strokes on its light ground).
check_painted() {
    if painted "$2" "$3"; then pass "$1"; else fail "$1" "$painted_detail"; fi
}

# painted <screenshot> <id>: as check_painted; the reason goes to painted_detail.
painted() {
    local file=$1 id=$2 g lit dark flat
    read -r -a g < <(x_geometry "$id")
    if [ ${#g[@]} -ne 4 ]; then
        painted_detail="window $id is gone"
        return 1
    fi
    lit=$(lit_share "$file" "${g[@]}")
    dark=$(dark_share "$file" "${g[@]}")
    flat=$(spread "$file" "${g[@]}")
    painted_detail="window $id ${g[2]}x${g[3]}"
    if at_most "$lit" 0.5; then
        painted_detail+=" is black: only $lit of its pixels are lit ($(basename "$file"))"
        return 1
    elif at_most "$flat" 0.03 || at_most "$dark" 0.002; then
        painted_detail+=" shows no text: spread $flat, dark share $dark ($(basename "$file"))"
        return 1
    fi
}

# check_bubbles_inside <check>: every pop-up of the client lies inside one of its windows.
check_bubbles_inside() {
    local check=$1 popup window p w inside outside=()
    for popup in $(x_popups_of "$client_pid"); do
        read -r -a p < <(x_geometry "$popup")
        [ ${#p[@]} -eq 4 ] || continue
        inside=
        for window in $(client_windows); do
            read -r -a w < <(x_geometry "$window")
            if [ "${p[0]}" -ge "${w[0]}" ] && [ "${p[1]}" -ge "${w[1]}" ] &&
                [ $((p[0] + p[2])) -le $((w[0] + w[2])) ] && [ $((p[1] + p[3])) -le $((w[1] + w[3])) ]; then
                inside=yes
            fi
        done
        [ -n "$inside" ] || outside+=("$popup ${p[2]}x${p[3]}+${p[0]}+${p[1]}")
    done
    if [ ${#outside[@]} -eq 0 ]; then
        pass "$check"
    else
        fail "$check" "outside every window of the client: ${outside[*]}"
    fi
}

# near <dx> <dy>: both doubled offsets within 4 px.
near() {
    [ "${1#-}" -le 8 ] && [ "${2#-}" -le 8 ]
}

# check_logs: the client's log names no missing picture and its console shows no JavaScript error.
# Both files are kept beside the screenshots.
check_logs() {
    local missing errors
    client_log >"$tour_shots/$run_name-client.log"
    cp "$client_dir/console.txt" "$tour_shots/$run_name-console.txt"
    missing=$(grep -o 'picture not found: .*' "$tour_shots/$run_name-client.log" | sort -u | tr '\n' ' ')
    verdict "$run_name: no missing pictures in the log" "$missing" test -z "$missing"
    errors=$(grep -E 'js: (Uncaught|.*Error)' "$tour_shots/$run_name-console.txt" | sort -u | head -5 | tr '\n' ' ')
    verdict "$run_name: no JavaScript errors on the console" "$errors" test -z "$errors"
}
