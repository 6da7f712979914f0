#!/usr/bin/env bash
# Sets up and builds the project, then runs every test (unit, process and corpus tests) with ctest,
# and the camera loop's two-thread tests once more under ThreadSanitizer. Arguments go to cmake.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh" "$@"
bash "$ROOT/scripts/tsan.sh"
cd "${PLEXORE_BUILD_DIR:-$ROOT/build}"
# ctest lists skipped tests without a reason; this is it.
for set in corpus photos; do
    if [ ! -d "$ROOT/../shared/$set" ]; then
        echo "note: the $set tests are skipped: ../shared/$set (not part of the project) is not beside the project folder"
    fi
done
ctest --output-on-failure -j"${PLEXORE_JOBS:-$(nproc)}"
