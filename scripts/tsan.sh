#!/usr/bin/env bash
# Builds the camera-loop tests (the window's two threads) under ThreadSanitizer and runs them; any
# race report fails the run. Build directory: build-tsan (or $PLEXORE_TSAN_BUILD_DIR).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${PLEXORE_TSAN_BUILD_DIR:-$ROOT/build-tsan}"

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXORE_SANITIZE=thread \
    -DPLEXORE_BUILD_GUI=OFF -DPLEXORE_BUILD_BENCH=OFF -DPLEXORE_WERROR="${PLEXORE_WERROR:-OFF}"
cmake --build "$BUILD_DIR" --target test_camera_loop -j"${PLEXORE_JOBS:-$(nproc)}"

# Tests run from the project root, as under ctest.
cd "$ROOT"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$BUILD_DIR/tests/window/test_camera_loop"
