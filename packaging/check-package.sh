#!/usr/bin/env bash
# Checks that the Debian package is complete on a machine that has nothing else: every file the
# program opens while a user's first run goes on (start-up on a real X display with a window
# manager, route 12 set, its first announcement spoken to a sound server) must come from a
# package that installing the .deb alone brings, that is from the closure of its Depends or from
# Debian's essential packages. The announcement must also be heard: the sound server's output is
# recorded and must not be silent.
#   packaging/check-package.sh BUILD_DIR    (the build folder of ./run or ./test)
# Needs strace, Xvfb, openbox, pulseaudio and parec (scripts/packages.txt).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
work=$(mktemp -d /tmp/lumi-package-check.XXXXXX)
pulse="$work/pulse"
cleanup() {
    bash "$root/tests/sound/sound-server.sh" stop "$pulse" >/dev/null 2>&1 || true
    [ -n "${LUMI_KEEP_CHECK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

say() { echo "check-package: $*"; }
fail() {
    echo "check-package: FAILED: $*" >&2
    exit 1
}

# The package, made from the build as `cpack` makes it.
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    fail "cpack did not make the package"
}
deb=$(ls "$work"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
say "$(basename "$deb") depends on: $depends"

# What a machine with only this package installed has: the Depends (every alternative counted),
# what they depend on in turn, and the essential and required packages every Debian system has.
mapfile -t direct < <(echo "$depends" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | grep -v '^$')
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances "${direct[@]}" 2>/dev/null | grep -v '^ ' | sed 's/:.*//' >"$work/closure"
dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' | awk '$2 == "yes" || $3 == "required" { print $1 }' \
    >>"$work/closure"
sort -u -o "$work/closure" "$work/closure"

# The program as the package installs it, started as a user starts it, in a folder of its own
# with the package's sample routes, no settings and a home of its own.
dpkg-deb -x "$deb" "$work/root"
cp -r "$work/root/usr/share/lb-120/samples" "$work/routes"
mkdir -p "$work/home"
bash "$root/tests/sound/sound-server.sh" start "$pulse" >/dev/null
parec --server="unix:$pulse/sock" --latency-msec=20 -d cap.monitor --raw --format=s16le --rate=16000 \
    --channels=1 >"$work/heard.raw" &
recorder=$!
set +e
(
    cd "$work/routes"
    env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_RUNTIME_DIR="$work/home" PULSE_SERVER="unix:$pulse/sock" \
        bash "$root/scripts/desktop-session.sh" run "$work/desktop" \
        strace -f -qq -e trace=open,openat,execve -e status=successful -o "$work/trace" \
        "$work/root/usr/bin/LB-120" --smoke
) >"$work/smoke.out" 2>"$work/smoke.err"
status=$?
set -e
sleep 0.5
kill "$recorder" 2>/dev/null || true
wait "$recorder" 2>/dev/null || true
cat "$work/smoke.out"
if [ $status -ne 0 ]; then
    cat "$work/smoke.err" >&2
    fail "the installed program's smoke run ended with status $status"
fi
grep -q 'smoke: .* spoke 「' "$work/smoke.out" || {
    cat "$work/smoke.err" >&2
    fail "the installed program did not speak the first announcement"
}
grep -q 'on xcb;' "$work/smoke.out" || fail "the installed program did not run on the X display"

# Heard: samples well above the noise floor for at least half a second of the recording.
loud=$(od -An -t d2 -v "$work/heard.raw" | tr -s ' ' '\n' | awk '$1 > 1000 || $1 < -1000 { n++ } END { print n + 0 }')
say "recorded $(($(stat -c %s "$work/heard.raw") / 32000)) s, $loud loud samples"
[ "$loud" -ge 8000 ] || fail "the announcement was not heard on the sound server"

# Every file the program opened outside its own folder and the run's, to the package it came
# from. Files that no package owns (caches, ld.so.cache, the locale archive) are made on the
# machine itself.
grep -oE '(open|openat)\([^"]*"[^"]+"|execve\("[^"]+"' "$work/trace" | sed -E 's/.*"([^"]+)"$/\1/' |
    grep -E '^/(usr|lib|lib64|etc|var/lib)/' | sort -u >"$work/opened.raw"
while read -r path; do
    if [ -f "$path" ]; then
        echo "$path"
        realpath -e "$path"
    fi
done <"$work/opened.raw" >"$work/opened"
sort -u -o "$work/opened" "$work/opened"
# dpkg-query -S fails for the files no package owns; those it finds, it prints.
{ xargs -a "$work/opened" -d '\n' dpkg-query -S 2>/dev/null || true; } >"$work/owned"
# A file that a package makes when it is installed (MeCab's compiled dictionary in /var/lib) is
# owned by no package, but its folder is: by that package alone. Folders that many packages share
# (/usr/share, a cache) say nothing.
while read -r path; do
    grep -qF ": $path" "$work/owned" && continue
    dir=$(dirname "$path")
    owner=$(dpkg-query -S "$dir" 2>/dev/null | sed -E 's/: \/.*//') || true
    case "$owner" in "" | *,*) ;; *) echo "$owner: $path" >>"$work/owned" ;; esac
done <"$work/opened"
sed -E 's/: \/.*//' "$work/owned" | tr ',' '\n' | sed -E 's/^ +//; s/:.*//' | sort -u >"$work/owners"

# Opened only because they are there, and not needed where they are not:
#   libqt6opengl6   Qt reads every platform plugin in its folder (eglfs among them) to choose one,
#   qt6-wayland     the Wayland ones too, where they are installed
#   locales         glibc reads locale.alias where it is installed
# and the desktop session's own programs (Xvfb, openbox, strace), which are not the program's.
optional="libqt6opengl6 qt6-wayland locales xvfb openbox strace xauth x11-utils xserver-common"
missing=()
while read -r pkg; do
    case " $optional " in *" $pkg "*) continue ;; esac
    grep -qx "$pkg" "$work/closure" || missing+=("$pkg")
done <"$work/owners"
say "$(wc -l <"$work/opened") files opened, from $(wc -l <"$work/owners") packages"
if [ ${#missing[@]} -gt 0 ]; then
    for pkg in "${missing[@]}"; do
        echo "  $pkg, for:" >&2
        grep -E "(^|, )$pkg(:[a-z0-9]+)?[,:]" "$work/owned" | sed -E 's/.*: //' | head -3 | sed 's/^/    /' >&2
    done
    fail "the package does not depend on: ${missing[*]}"
fi
say "every file the program opened comes with the package's dependencies"
