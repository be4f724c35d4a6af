#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for the given seconds on a copy of its seeds.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# fuzz_target seed_folder
run_one() {
    local target=$1 seeds=$2
    local corpus="$build/corpus-$target"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp "$seeds"/* "$corpus"/
    echo "Fuzzing $target for ${seconds}s"
    "$build/$target" -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$build/" -print_final_stats=1 "$corpus" 2>&1 | tail -n 5
}

run_one fuzz_inicodec "$root/tests/data/ini"
run_one fuzz_tapecsv "$root/tests/data/tapecsv"
run_one fuzz_ticketplugin "$root/tests/data/plugins"
run_one fuzz_hy3 "$root/tests/data/files/hy3"
run_one fuzz_farecsv "$root/tests/data/files/csv"
