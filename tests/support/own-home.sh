#!/usr/bin/env bash
# own-home.sh DIR PROGRAM [ARGS...]: runs PROGRAM with a home and XDG folders of its own in DIR,
# emptied first, so a test leaves nothing in the user's home (Chromium's profile, PulseAudio's
# cookie, gstreamer's registry, a session bus, the program's own views and voice settings) and
# finds nothing an earlier run or the user left there. DIR is kept after the run, to be looked at.
set -euo pipefail
dir=$1
shift
rm -rf "$dir"
mkdir -p -m 700 "$dir/home/.config" "$dir/home/.cache" "$dir/home/.local/share" "$dir/home/.local/state" "$dir/runtime"
export HOME="$dir/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$dir/runtime"
exec "$@"
