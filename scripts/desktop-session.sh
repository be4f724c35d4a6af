#!/usr/bin/env bash
# A desktop of its own for the tests that need a real window manager: a virtual X server (Xvfb,
# 1920 x 1080, on a display number it finds free) with openbox on it.
#   desktop-session.sh start DIR        starts both; DIR/display holds the display (":N")
#   desktop-session.sh stop DIR         stops what `start DIR` started, and only that
#   desktop-session.sh run DIR CMD...   start, run CMD with DISPLAY set, stop; CMD's exit status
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

start() {
    local dir=$1
    mkdir -p "$dir"
    stop "$dir"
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
    # openbox keeps its own settings and cache in the session's folder.
    mkdir -p "$dir/home"
    HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_CACHE_HOME="$dir/home/.cache" \
        DISPLAY="$display" openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    echo $! >"$dir/openbox.pid"
    if ! wait_for env DISPLAY="$display" xprop -root -notype _NET_SUPPORTING_WM_CHECK; then
        echo "openbox did not start:" >&2
        cat "$dir/openbox.log" >&2
        return 1
    fi
    # The window manager is there once its check window carries its name.
    wait_for sh -c "DISPLAY=$display xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
    echo "desktop on $display"
}

stop() {
    local dir=$1
    stop_pid "$dir/openbox.pid"
    stop_pid "$dir/xvfb.pid"
    rm -f "$dir/display" "$dir/displayfd"
}

case "${1:-}" in
start) start "$2" ;;
stop) stop "$2" ;;
run)
    dir=$2
    shift 2
    start "$dir"
    status=0
    DISPLAY=$(cat "$dir/display") "$@" || status=$?
    stop "$dir"
    exit $status
    ;;
*)
    echo "usage: $0 start|stop|run DIR [CMD...]" >&2
    exit 2
    ;;
esac
