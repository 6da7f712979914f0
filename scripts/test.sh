#!/usr/bin/env bash
# Sets up and builds the project, then runs every test (unit, process and corpus tests) with ctest,
# and the camera loop's two-thread tests once more under ThreadSanitizer. Arguments go to cmake.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh" "$@"
bash "$ROOT/scripts/tsan.sh"
cd "${PLEXORE_BUILD_DIR:-$ROOT/build}"
ctest --output-on-failure -j"${PLEXORE_JOBS:-$(nproc)}"
