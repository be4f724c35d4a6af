#!/usr/bin/env bash
# Shared by ./run and ./test: install what is missing, then configure and build.
set -euo pipefail

LUMI_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

lumi_packages() {
    grep -v -E '^\s*(#|$)' "$LUMI_ROOT/scripts/packages.txt"
}

# Installs the Debian packages that are not yet installed; does nothing when all are present.
lumi_install_packages() {
    local missing=()
    local pkg
    for pkg in $(lumi_packages); do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# How many compile and test jobs run at once: LUMI_JOBS when set (several builds sharing one
# machine), else one per core.
lumi_jobs() {
    echo "${LUMI_JOBS:-$(nproc)}"
}

# lumi_build BUILD_DIR [cmake options...] [--target TARGET...]
# Configures and builds everything, or with --target only the targets named (and what they need).
lumi_build() {
    local dir=$1
    shift
    local opts=() targets=()
    while [ $# -gt 0 ]; do
        if [ "$1" = "--target" ]; then
            shift
            targets=("$@")
            break
        fi
        opts+=("$1")
        shift
    done
    local werror=OFF
    if [ -n "${CI:-}" ]; then
        werror=ON
    fi
    cmake -S "$LUMI_ROOT" -B "$dir" -G Ninja -DLUMI_WERROR=$werror "${opts[@]}" >/dev/null
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" --parallel "$(lumi_jobs)" --target "${targets[@]}"
    else
        cmake --build "$dir" --parallel "$(lumi_jobs)"
    fi
}
