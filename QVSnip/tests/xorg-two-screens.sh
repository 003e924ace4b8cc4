#!/usr/bin/env bash
# An X server with two screens side by side for the snip's tests: Xorg with the dummy video driver,
# output DUMMY0 at 1280x1024 and DUMMY1 at 1024x768 to its right (Xvfb shows Qt only one screen).
#   xorg-two-screens.sh start DIR   starts it; DIR/display holds ":N", DIR/pid the server's process id
#   xorg-two-screens.sh stop DIR    stops the server started in DIR
set -euo pipefail
command=${1:?start or stop}
dir=${2:?state folder}

stop() {
    if [ -s "$dir/pid" ]; then
        local pid
        pid=$(cat "$dir/pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        rm -f "$dir/pid" "$dir/display"
    fi
}

start() {
    stop
    mkdir -p "$dir/conf.d"
    cat >"$dir/xorg.conf" <<'CONF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 4096 2048
    EndSubSection
EndSection
CONF
    rm -f "$dir/displayfd"
    # -displayfd picks a free display and writes its number once the server accepts clients.
    Xorg -displayfd 3 -noreset -nolisten tcp -config "$dir/xorg.conf" -configdir "$dir/conf.d" \
        -logfile "$dir/xorg.log" 3>"$dir/displayfd" >/dev/null 2>&1 &
    echo $! >"$dir/pid"
    for _ in $(seq 100); do
        [ -s "$dir/displayfd" ] && break
        kill -0 "$(cat "$dir/pid")" 2>/dev/null || { echo "Xorg did not start; see $dir/xorg.log" >&2; exit 1; }
        sleep 0.1
    done
    [ -s "$dir/displayfd" ] || { echo "Xorg did not report its display" >&2; stop; exit 1; }
    local display=":$(tr -d '[:space:]' <"$dir/displayfd")"
    export DISPLAY=$display
    xrandr --output DUMMY0 --mode 1280x1024 --pos 0x0 --primary
    xrandr --addmode DUMMY1 1024x768
    xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0
    xsetroot -solid '#6d8fb3'
    echo "$display" >"$dir/display"
    echo "Xorg on $display with $(xrandr --listactivemonitors | head -1)"
}

case $command in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
