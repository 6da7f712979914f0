#!/usr/bin/env bash
# Installs what is missing and builds only the executable and its two modules (no tests or
# benchmarks, so a fresh machine gets its first result in about a minute), then decodes the bundled
# sample images, one per symbology.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PLEXORE_BUILD_TARGETS="plexore plexore_window_module" bash "$ROOT/scripts/setup.sh"
PLEXORE="${PLEXORE_BUILD_DIR:-$ROOT/build}/src/main/plexore"

echo "== plexore /?"
"$PLEXORE" "/?"
echo
for sample in "-a:aztec" "-d:datamatrix" "-p:pdf417"; do
    mode="${sample%%:*}"
    name="${sample#*:}"
    for image in "$ROOT"/samples/"$name"*; do
        [ -e "$image" ] || continue
        echo "== plexore $mode samples/$(basename "$image")"
        "$PLEXORE" "$mode" "$image"
        echo
    done
done
