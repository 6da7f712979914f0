#!/usr/bin/env bash
# Whole-process timing of the console: start-up, a small photo, a 1136x615 photo, and the peak resident
# memory for a 2-megapixel picture.
#   bench/process_bench.sh [PLEXORE [OTHER_PLEXORE]]
# PLEXORE defaults to build/src/main/plexore; OTHER_PLEXORE (e.g. an older build) is measured alongside,
# case by case.
# Wall time from hyperfine (minimum and median); CPU time (user+sys) from the kernel's accounting of
# each child (wait4), minimum over the runs: on a shared, loaded machine the minima are the figures
# that mean something. Peak resident memory from GNU time (/usr/bin/time). Needs hyperfine, time and
# Debian's python3-opencv.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PHOTOS="${PLEXORE_PHOTOS:-$ROOT/../shared/photos}"
RUNS="${PLEXORE_BENCH_RUNS:-40}"
PYTHON=/usr/bin/python3
BINARIES=("${1:-$ROOT/build/src/main/plexore}")
if [ $# -ge 2 ]; then
    BINARIES+=("$2")
fi

WORK="$(mktemp -d /tmp/plexore-process-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

# The pictures: a 480x360 PNG and a 2-megapixel PNG made from a photo without a symbol (every attempt
# runs to its end), the 1136x615 photo of a PDF417 symbol as it is.
"$PYTHON" - "$PHOTOS" "$WORK" <<'EOF'
import sys, cv2, numpy as np
photos, work = sys.argv[1], sys.argv[2]
photo = cv2.imread(photos + "/falsepositives-1/01.webp")
if photo is None:
    rng = np.random.default_rng(5)
    photo = cv2.GaussianBlur(rng.normal(128, 40, (480, 640, 3)).clip(0, 255).astype(np.uint8), (0, 0), 3)
cv2.imwrite(work + "/small-480x360.png", cv2.resize(photo, (480, 360), interpolation=cv2.INTER_AREA))
cv2.imwrite(work + "/large-1632x1224.png", cv2.resize(photo, (1632, 1224), interpolation=cv2.INTER_CUBIC))
wide = cv2.imread(photos + "/pdf417-3/04.webp")
if wide is None:
    wide = cv2.resize(photo, (1136, 615), interpolation=cv2.INTER_CUBIC)
cv2.imwrite(work + "/wide-1136x615.png", wide)
EOF

CASES=("/?" "-d $WORK/small-480x360.png" "-p $WORK/wide-1136x615.png"
       "-a $WORK/large-1632x1224.png" "-d $WORK/large-1632x1224.png" "-p $WORK/large-1632x1224.png")

# Minimum user+sys CPU time over the runs of one command line, from the kernel's accounting of each
# child (wait4).
cpu_time() {
    "$PYTHON" - "$RUNS" "$@" <<'EOF'
import os, subprocess, sys
runs, command = int(sys.argv[1]), sys.argv[2:]
cpu = []
for _ in range(runs):
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    cpu.append(usage.ru_utime + usage.ru_stime)
print(f"cpu min {min(cpu) * 1000:.1f} ms, median {sorted(cpu)[len(cpu) // 2] * 1000:.1f} ms")
EOF
}

# Largest peak resident memory over a few runs, from GNU time: a child forked by Python counts
# Python's own pages (about 10 MB) until it starts the program, which would hide a smaller figure.
peak_memory() {
    local peak=0 kilobytes
    for _ in 1 2 3 4 5; do
        kilobytes="$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)"
        if [ "$kilobytes" -gt "$peak" ]; then
            peak="$kilobytes"
        fi
    done
    awk -v k="$peak" 'BEGIN { printf "peak RSS %.1f MB", k / 1024 }'
}

# Case by case, the binaries one after the other, so that a change in the machine's load falls on both.
for arguments in "${CASES[@]}"; do
    read -r -a words <<<"$arguments"
    echo "== plexore ${arguments//$WORK\//}"
    for binary in "${BINARIES[@]}"; do
        hyperfine -N --warmup 3 --runs "$RUNS" --export-json "$WORK/run.json" --style none \
            "$binary ${words[*]}" >/dev/null
        wall="$("$PYTHON" -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print("wall min %.1f ms, median %.1f ms" % (r["min"]*1000, r["median"]*1000))' "$WORK/run.json")"
        printf '  %s: %s; %s; %s\n' "$binary" "$wall" "$(cpu_time "$binary" "${words[@]}")" \
            "$(peak_memory "$binary" "${words[@]}")"
    done
done
