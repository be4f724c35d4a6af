#!/usr/bin/env bash
# A sound server of the tests' own: PulseAudio with one null sink, "cap", whose monitor the tests
# record. It listens on DIR/sock only and keeps its state in DIR, so it meets no other server.
#   sound-server.sh start DIR   start it (a server left in DIR by an earlier run is stopped first)
#   sound-server.sh stop DIR    stop it and remove DIR
set -euo pipefail
command=$1
dir=$2
# PulseAudio keeps its pid file and configuration under these; as root too (it warns and goes on).
export HOME="$dir" XDG_RUNTIME_DIR="$dir"
unset PULSE_SERVER

stop() {
    if [ -d "$dir" ]; then
        local pid=""
        if [ -s "$dir/pulse/pid" ]; then
            pid=$(cat "$dir/pulse/pid")
        fi
        pulseaudio --kill 2>/dev/null || true
        # --kill only asks the server to go: it still writes in DIR while it shuts down, so wait
        # (at most 5 s) until it is gone before removing DIR.
        if [ -n "$pid" ]; then
            timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || true
        fi
        rm -rf "$dir"
    fi
}

case "$command" in
start)
    stop
    mkdir -p -m 700 "$dir"
    # With --daemonize=yes the call returns once the server is ready.
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes --log-level=error \
        -L "module-null-sink sink_name=cap" \
        -L "module-native-protocol-unix socket=$dir/sock auth-anonymous=1" 2>&1 |
        grep -v "not intended to be run as root" || true
    PULSE_SERVER="unix:$dir/sock" pactl info >/dev/null
    echo "sound server on unix:$dir/sock"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
