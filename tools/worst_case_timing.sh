#!/usr/bin/env bash
# Builds tools/worst_case_timing.cpp against a Release build of the libraries and runs it on the
# constructed pictures and the corpus. Build directory: build-worst-case (or $PLEXORE_WORST_CASE_BUILD_DIR).
# Extra arguments go to the program (default: --patterns --corpus ../shared/corpus).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${PLEXORE_WORST_CASE_BUILD_DIR:-$ROOT/build-worst-case}"

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DPLEXORE_BUILD_GUI=OFF -DPLEXORE_BUILD_BENCH=OFF \
    -DPLEXORE_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" --target plexore_app -j2
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -I"$ROOT/src" $(pkg-config --cflags-only-I opencv4 | sed "s/-I/-isystem /g") \
    "$ROOT/tools/worst_case_timing.cpp" -o "$BUILD_DIR/worst_case_timing" \
    "$BUILD_DIR/src/app/libplexore_app.a" "$BUILD_DIR/src/libplexore_aztec.a" \
    "$BUILD_DIR/src/libplexore_datamatrix.a" "$BUILD_DIR/src/libplexore_pdf417.a" \
    "$BUILD_DIR/src/libplexore_imaging.a" "$BUILD_DIR/src/libplexore_ecc.a" \
    "$BUILD_DIR/src/imageio/libplexore_imageio.a" $(pkg-config --libs libpng libjpeg libtiff-4 libwebp) -ldl \
    -lopencv_imgcodecs -lopencv_imgproc -lopencv_core

if [ "$#" -eq 0 ]; then
    set -- --patterns --corpus "$ROOT/../shared/corpus"
fi
cd "$ROOT"
"$BUILD_DIR/worst_case_timing" "$@"
