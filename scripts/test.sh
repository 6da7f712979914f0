#!/usr/bin/env bash
# Sets up and builds the project, then runs every test (unit, process and corpus tests) with ctest.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
cd "${PLEXORE_BUILD_DIR:-$ROOT/build}"
ctest --output-on-failure -j2
