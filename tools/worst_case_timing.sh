#!/usr/bin/env bash
# Builds tools/worst_case_timing.cpp in a Release build of its own and runs it on the
# constructed pictures and the corpus. Build directory: build-worst-case (or $PLEXORE_WORST_CASE_BUILD_DIR).
# Extra arguments go to the program (default: --patterns --corpus ../shared/corpus).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${PLEXORE_WORST_CASE_BUILD_DIR:-$ROOT/build-worst-case}"

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DPLEXORE_BUILD_GUI=OFF -DPLEXORE_BUILD_BENCH=OFF \
    -DPLEXORE_BUILD_TESTS=OFF -DPLEXORE_BUILD_TOOLS=ON >/dev/null
cmake --build "$BUILD_DIR" --target worst_case_timing -j"${PLEXORE_JOBS:-$(nproc)}"

if [ "$#" -eq 0 ]; then
    set -- --patterns --corpus "$ROOT/../shared/corpus"
fi
cd "$ROOT"
"$BUILD_DIR/tools/worst_case_timing" "$@"
