#!/usr/bin/env bash
# Peak memory as a desktop user has it: bench_startup's BM_PeakMemory_RouteSetWithSounds on an X
# display of its own (Xvfb with openbox, scripts/desktop-session.sh) with a PulseAudio of its own
# (tests/sound/sound-server.sh), every sound option given its sample sound. Builds the benchmarks
# as bench/run.sh does; extra arguments go to the benchmark program.
#   bench/memory-with-sounds.sh [benchmark flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DLUMI_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "${LUMI_JOBS:-$(nproc)}" --target bench_startup
work=$(mktemp -d)
cleanup() {
    bash "$root/tests/sound/sound-server.sh" stop "$work/sound" >/dev/null 2>&1 || true
    bash "$root/scripts/desktop-session.sh" stop "$work/desktop" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
bash "$root/scripts/desktop-session.sh" start "$work/desktop" >/dev/null
bash "$root/tests/sound/sound-server.sh" start "$work/sound" >/dev/null
DISPLAY=$(cat "$work/desktop/display") QT_QPA_PLATFORM=xcb PULSE_SERVER="unix:$work/sound/sock" \
    "$build/bench/bench_startup" --benchmark_filter=PeakMemory "$@"
