#!/usr/bin/env bash
# The camera simulation as a benchmark: read rates of ours beside Debian's zxing-cpp per degradation
# and symbology (all cores), then read times of both on the same pictures in one process (alternating
# order, least of three reads each, median per degradation, and the ratio ours / zxing-cpp).
#   bench/camera_sim.sh [BUILD [PER [SEED]]]     BUILD defaults to build, PER to 20, SEED to 1
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
PER="${2:-20}"
SEED="${3:-1}"
PYTHON=/usr/bin/python3

"$PYTHON" "$ROOT/tools/camera_sim.py" --python "$BUILD/python" --per "$PER" --seed "$SEED" --report-only
echo
"$PYTHON" "$ROOT/tools/camera_sim.py" --python "$BUILD/python" --per "$(( PER < 5 ? PER : 5 ))" --seed "$SEED" --timing
