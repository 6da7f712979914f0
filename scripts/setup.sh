#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (only those missing) and configures and builds the
# project in build/ (or $PLEXORE_BUILD_DIR). Sourced by demo.sh and test.sh; safe to run on its own.
# Arguments go to cmake; PLEXORE_WERROR=ON (set by continuous integration) makes warnings errors.
# $PLEXORE_BUILD_TARGETS (space-separated) builds only those targets, e.g. the executable for the demo.
# The scripts build and test with every core ($(nproc)); $PLEXORE_JOBS sets another number.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${PLEXORE_BUILD_DIR:-$ROOT/build}"
PACKAGES=(cmake g++ make pkg-config libopencv-dev qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
          libpng-dev libjpeg62-turbo-dev libtiff-dev libwebp-dev nlohmann-json3-dev python3-dev pybind11-dev
          python3-pybind11 python3-numpy python3-pytest python3-opencv python3-distributed python3-pil zint
          python3-zxing-cpp)

install_missing_packages() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return
    fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
}

build_project() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DPLEXORE_WERROR="${PLEXORE_WERROR:-OFF}" "$@"
    local targets=()
    if [ -n "${PLEXORE_BUILD_TARGETS:-}" ]; then
        read -r -a names <<<"$PLEXORE_BUILD_TARGETS"
        targets=(--target "${names[@]}")
    fi
    cmake --build "$BUILD_DIR" -j"${PLEXORE_JOBS:-$(nproc)}" "${targets[@]}"
}

install_missing_packages
build_project "$@"
