#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test once:
# the unit tests, the process tests and the corpus check. Any sanitizer report fails the run.
# Build directory: build-asan (or $PLEXORE_ASAN_BUILD_DIR).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${PLEXORE_ASAN_BUILD_DIR:-$ROOT/build-asan}"

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXORE_SANITIZE=address \
    -DPLEXORE_BUILD_GUI=OFF -DPLEXORE_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" -j2

# OpenCV probes every video back end when a source is opened; its gphoto2 back end leaks libusb
# device lists (third-party code, from unloaded modules that no suppression can name). The tests never
# open a camera through gphoto2, so that back end is switched off here.
export OPENCV_VIDEOIO_PRIORITY_GPHOTO2=0
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd "$BUILD_DIR"
ctest --output-on-failure -j2
