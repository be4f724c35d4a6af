#!/usr/bin/env bash
# A desktop of its own for the tests that need a real window manager: a virtual X server (Xvfb,
# 1920 x 1080, on a display number it finds free) with a window manager on it, or weston's
# headless compositor with its XWayland server.
#   desktop-session.sh start DIR [WM]        starts both; DIR/display holds the display (":N")
#   desktop-session.sh stop DIR              stops what `start DIR` started, and only that
#   desktop-session.sh run DIR [WM] [--] CMD... start, run CMD with DISPLAY set, stop; CMD's status
# WM is openbox (the default), xfwm4, mutter (GNOME's, on X) or weston (a Wayland desktop where X
# programs run through XWayland; DIR/wayland_display holds its socket's name, DIR/run is its
# XDG_RUNTIME_DIR).
set -euo pipefail

# Waits until "$@" succeeds, for at most 20 seconds.
wait_for() {
    local deadline=$((SECONDS + 20))
    until "$@" >/dev/null 2>&1; do
        if [ $SECONDS -ge $deadline ]; then
            return 1
        fi
        sleep 0.05
    done
}

stop_pid() {
    local file=$1
    if [ -s "$file" ]; then
        local pid
        pid=$(cat "$file")
        kill "$pid" 2>/dev/null || true
        local deadline=$((SECONDS + 10))
        while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
            sleep 0.05
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$file"
}

# Starts window manager $2 on display $3, its output in DIR/wm.log, its process id in DIR/wm.pid.
start_wm() {
    local dir=$1 wm=$2 display=$3
    # Each keeps its own settings and cache in the session's folder.
    mkdir -p "$dir/home"
    # No accessibility bus: GTK's window managers would start one that outlives the session.
    local -a env=(HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_CACHE_HOME="$dir/home/.cache"
        XDG_DATA_HOME="$dir/home/.local/share" DISPLAY="$display" NO_AT_BRIDGE=1 GTK_A11Y=none)
    case "$wm" in
    openbox) setsid env "${env[@]}" openbox --sm-disable >"$dir/wm.log" 2>&1 & ;;
    # Without a compositor: Xvfb has no GL, and the frames are the same.
    xfwm4) setsid env "${env[@]}" dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$dir/wm.log" 2>&1 & ;;
    # mutter talks to the session bus: one of its own, which ends with it.
    mutter) setsid env "${env[@]}" XDG_RUNTIME_DIR="$dir/run" dbus-run-session -- mutter --x11 --sm-disable \
        >"$dir/wm.log" 2>&1 & ;;
    *)
        echo "unknown window manager: $wm (openbox, xfwm4, mutter or weston)" >&2
        return 1
        ;;
    esac
    echo $! >"$dir/wm.pid"
}

# The window manager is there once its check window carries its name.
wait_for_wm() {
    local dir=$1 display=$2
    if ! wait_for sh -c "DISPLAY=$display xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"; then
        echo "the window manager did not start:" >&2
        cat "$dir/wm.log" >&2
        return 1
    fi
}

start_x() {
    local dir=$1 wm=$2
    : >"$dir/displayfd"
    # -displayfd: the server picks a free display and writes its number once it is ready.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$dir/displayfd" >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    if ! wait_for test -s "$dir/displayfd"; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    local display
    display=":$(head -n1 "$dir/displayfd")"
    echo "$display" >"$dir/display"
    start_wm "$dir" "$wm" "$display"
    wait_for_wm "$dir" "$display"
}

# weston on its headless backend, 1920 x 1080, with XWayland: the X server starts at the first X
# client, and weston's own window manager names its check window once it runs.
start_weston() {
    local dir=$1
    local socket="lumi-$$-$RANDOM"
    mkdir -p "$dir/home"
    setsid env HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_RUNTIME_DIR="$dir/run" NO_AT_BRIDGE=1 \
        weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1920 --height=1080 \
        --idle-time=0 --no-config >"$dir/wm.log" 2>&1 &
    echo $! >"$dir/wm.pid"
    if ! wait_for grep -q 'xserver listening on display' "$dir/wm.log"; then
        echo "weston did not start XWayland:" >&2
        cat "$dir/wm.log" >&2
        return 1
    fi
    local display
    display=$(grep -o 'xserver listening on display :[0-9]*' "$dir/wm.log" | head -n1 | grep -o ':[0-9]*$')
    echo "$display" >"$dir/display"
    echo "$socket" >"$dir/wayland_display"
    # The first X client starts the server; the window manager follows it.
    wait_for env DISPLAY="$display" xprop -root -notype _NET_SUPPORTING_WM_CHECK
    wait_for_wm "$dir" "$display"
}

start() {
    local dir=$1 wm=${2:-openbox}
    mkdir -p "$dir"
    stop "$dir"
    mkdir -p "$dir/run"
    chmod 700 "$dir/run"
    echo "$wm" >"$dir/wm"
    if [ "$wm" = weston ]; then
        start_weston "$dir"
    else
        start_x "$dir" "$wm"
    fi
    echo "$wm desktop on $(cat "$dir/display")"
}

# Stops the process group that `setsid` gave the window manager: it and whatever it started
# (a session bus and its services, weston's helpers and XWayland).
stop_group() {
    local file=$1
    if [ -s "$file" ]; then
        local pid
        pid=$(cat "$file")
        kill -TERM -- "-$pid" 2>/dev/null || true
        local deadline=$((SECONDS + 10))
        while kill -0 -- "-$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
            sleep 0.05
        done
        kill -KILL -- "-$pid" 2>/dev/null || true
    fi
    rm -f "$file"
}

stop() {
    local dir=$1
    stop_group "$dir/wm.pid"
    stop_pid "$dir/xvfb.pid"
    rm -f "$dir/display" "$dir/displayfd" "$dir/wayland_display" "$dir/wm"
}

case "${1:-}" in
start) start "$2" "${3:-openbox}" ;;
stop) stop "$2" ;;
run)
    dir=$2
    wm=openbox
    shift 2
    case "${1:-}" in
    openbox | xfwm4 | mutter | weston)
        wm=$1
        shift
        ;;
    esac
    [ "${1:-}" = "--" ] && shift
    start "$dir" "$wm"
    status=0
    DISPLAY=$(cat "$dir/display") "$@" || status=$?
    stop "$dir"
    exit $status
    ;;
*)
    echo "usage: $0 start DIR [WM] | stop DIR | run DIR [WM] [--] CMD..." >&2
    exit 2
    ;;
esac
