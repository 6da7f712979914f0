#!/usr/bin/env bash
# Sets up and builds the project, then decodes the bundled sample images, one per symbology.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
PLEXORE="${PLEXORE_BUILD_DIR:-$ROOT/build}/src/app/plexore"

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
