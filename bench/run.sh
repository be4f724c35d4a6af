#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all on the offscreen platform (or on the platform
# QT_QPA_PLATFORM names, e.g. QT_QPA_PLATFORM=xcb under an X display).
#   bench/run.sh            every benchmark
#   bench/run.sh bench_cells [benchmark flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DLUMI_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "${LUMI_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
if [ $# -gt 0 ]; then
    name=$1
    shift
    exec "$build/bench/$name" "$@"
fi
# Each benchmark and its baseline run seven times in random order, so a load that comes and goes
# on the machine falls on both alike; the medians are the figures to read. The start-up and the
# strip keep their own times (start-up also starts both programs in turn in one benchmark), and
# the idle web console its own rounds of 20 s.
for program in "$build"/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    case "$(basename "$program")" in
    bench_startup | bench_strip | bench_remote_idle) "$program" ;;
    *) "$program" --benchmark_min_time=0.3 --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true ;;
    esac
done
