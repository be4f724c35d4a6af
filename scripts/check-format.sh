#!/usr/bin/env bash
# Checks the project's own C++ files against .clang-format and lists those that differ.
#   scripts/check-format.sh          exits 1, naming each file clang-format would change
#   scripts/check-format.sh --fix    formats those files in place instead
# The files are the .cpp and .h files under src, tests, bench, tools and fuzz; build folders and
# anything else are left alone. CLANG_FORMAT names the program; by default clang-format-14,
# Debian 12's, since another version can format the same file differently.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

fix=false
if [ "${1:-}" = "--fix" ]; then
    fix=true
fi

tool="${CLANG_FORMAT:-}"
if [ -z "$tool" ]; then
    if command -v clang-format-14 >/dev/null; then
        tool=clang-format-14
    else
        tool=clang-format
    fi
fi
if ! command -v "$tool" >/dev/null; then
    echo "check-format: $tool is not installed (the package clang-format)" >&2
    exit 2
fi

mapfile -d '' files < <(find src tests bench tools fuzz -type d -name 'build*' -prune -o \
                             -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if $fix; then
    "$tool" -i --style=file "${files[@]}"
    exit 0
fi

differ=()
for f in "${files[@]}"; do
    if ! "$tool" --style=file "$f" | cmp -s - "$f"; then
        differ+=("$f")
    fi
done
if [ ${#differ[@]} -gt 0 ]; then
    echo "check-format: ${#differ[@]} of ${#files[@]} files differ from .clang-format" \
         "(cmake --build build --target format mends them):" >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
fi
echo "check-format: all ${#files[@]} files match .clang-format"
