#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of src/, with the compile
# commands of a configured build (build/ or $PLEXORE_BUILD_DIR; scripts/setup.sh makes it). Any
# finding fails the run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${PLEXORE_BUILD_DIR:-$ROOT/build}"
source "$ROOT/scripts/source_files.sh"
if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
    echo "tidy: no $BUILD_DIR/compile_commands.json; configure the build first (scripts/setup.sh)" >&2
    exit 1
fi
cd "$ROOT"
# clang-tidy counts the warnings of system headers it did not show on standard error: left out.
messages="$(mktemp)"
status=0
list_source_files 'src/*.cpp' | xargs -P "${PLEXORE_JOBS:-$(nproc)}" -n 4 clang-tidy -p "$BUILD_DIR" --quiet \
    2>"$messages" || status=$?
grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$messages" >&2 || true
rm -f "$messages"
if [ "$status" -ne 0 ]; then
    echo "tidy: findings above" >&2
    exit 1
fi
echo "tidy: src/ passes the checks of .clang-tidy"
