#!/usr/bin/env bash
# Builds the project under sanitizers and runs every test once: the unit tests, the process tests and
# the corpus check. Any sanitizer report fails the run.
#   scripts/sanitize.sh          AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan
#   scripts/sanitize.sh thread   ThreadSanitizer, in build-tsan-all
# ($PLEXORE_ASAN_BUILD_DIR / $PLEXORE_TSAN_ALL_BUILD_DIR choose other build directories.)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KIND="${1:-address}"
if [ "$KIND" = "thread" ]; then
    BUILD_DIR="${PLEXORE_TSAN_ALL_BUILD_DIR:-$ROOT/build-tsan-all}"
else
    KIND=address
    BUILD_DIR="${PLEXORE_ASAN_BUILD_DIR:-$ROOT/build-asan}"
fi

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXORE_SANITIZE="$KIND" \
    -DPLEXORE_BUILD_GUI=OFF -DPLEXORE_BUILD_BENCH=OFF -DPLEXORE_WERROR="${PLEXORE_WERROR:-OFF}"
cmake --build "$BUILD_DIR" -j"${PLEXORE_JOBS:-$(nproc)}"

# OpenCV probes every video back end when a source is opened; its gphoto2 back end leaks libusb
# device lists (third-party code, from unloaded modules that no suppression can name). The tests never
# open a camera through gphoto2, so that back end is switched off here.
export OPENCV_VIDEOIO_PRIORITY_GPHOTO2=0
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
# Uninstrumented libraries that OpenCV loads to read files (GDAL's lock order, FFmpeg's buffer pool)
# synchronise in ways ThreadSanitizer cannot see; reports inside them are not about our code.
SUPPRESSIONS="$BUILD_DIR/tsan.supp"
printf '%s\n' deadlock:libgdal.so race:libgdal.so race:libavutil.so race:libavcodec.so race:libavformat.so \
    >"$SUPPRESSIONS"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$SUPPRESSIONS:${TSAN_OPTIONS:-}"
cd "$BUILD_DIR"
ctest --output-on-failure -j"${PLEXORE_JOBS:-$(nproc)}"
