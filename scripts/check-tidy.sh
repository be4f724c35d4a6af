#!/usr/bin/env bash
# Runs clang-tidy with the root's .clang-tidy over every file the build compiles from this project
# (its compile_commands.json) and exits 1 when there is any finding, listing them.
#   scripts/check-tidy.sh [BUILD_FOLDER]    default build/, made by ./test or cmake
# LUMI_JOBS sets how many files are checked at once (as for the build).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-tidy: $build has no compile_commands.json; configure it first (./test or cmake)" >&2
    exit 2
fi
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$runner" ] || [ -z "$tidy" ]; then
    echo "check-tidy: clang-tidy is not installed (the package clang-tidy)" >&2
    exit 2
fi
jobs=${LUMI_JOBS:-$(nproc)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The project's own sources, not the files the build writes (moc, uic, rcc). A library's headers
# are reached through the build folder's include links (build/include/lumi_NAME/NAME/...).
files="^$root/(src|tests|tools|bench|fuzz)/"
headers="^($root/(src|tests|tools|bench|fuzz)/|$build/include/lumi_)"
status=0
"$runner" -quiet -clang-tidy-binary "$tidy" -p "$build" -j "$jobs" -header-filter "$headers" "$files" \
    >"$log" 2>&1 || status=$?

# A header's finding comes once for every file that includes it: each is listed once.
# (run-clang-tidy asks for colours: they are taken out first.)
# A header reached through the build folder's include links is named by its place in the tree.
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/[^ ]+:[0-9]+:[0-9]+: (warning|error): ' |
    while IFS= read -r line; do
        file=${line%%:*}
        echo "$(realpath -- "$file"):${line#*:}"
    done | sort -u || true)
if [ -n "$findings" ]; then
    echo "$findings"
    echo
    echo "check-tidy: $(echo "$findings" | wc -l) findings:" >&2
    echo "$findings" | grep -oE '\[[a-z0-9.,-]+\]$' | sort | uniq -c | sort -rn >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" >&2
    echo "check-tidy: clang-tidy failed" >&2
    exit 1
fi
echo "check-tidy: no findings"
