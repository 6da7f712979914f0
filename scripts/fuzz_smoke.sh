#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer), replays the
# kept regression inputs, then runs every target briefly from its seeds: about two minutes in all
# ($PLEXORE_FUZZ_SECONDS per target, 12 by default). Any crash, leak, sanitizer report or slow input
# fails the run; the offending input lands in the build directory's artifacts/ folder. The seeds
# reach the extended paths from the start: the decoder seeds named ext-* run with the extended reach,
# and the recognizer runs its extended attempts on every picture no classic attempt reads.
# Build directory: build-fuzz (or $PLEXORE_FUZZ_BUILD_DIR).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${PLEXORE_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_PER_TARGET="${PLEXORE_FUZZ_SECONDS:-12}"

# Target name and the longest input worth generating for it.
TARGETS=(
    "decode_aztec 20000" "decode_datamatrix 20000" "decode_pdf417 20000" "recognizer 80000"
    "reed_solomon 8200" "ecc929 2000" "aztec_text 4000" "datamatrix_message 2100"
    "pdf417_high_level 5500" "key_value_file 4000" "image_file 20000" "read_barcode 80000"
)

if ! command -v clang++ >/dev/null; then
    echo "fuzz_smoke: clang++ is needed (Debian packages clang and libclang-rt-dev)" >&2
    exit 1
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPLEXORE_BUILD_FUZZ=ON -DPLEXORE_BUILD_GUI=OFF -DPLEXORE_BUILD_BENCH=OFF -DPLEXORE_BUILD_TESTS=OFF \
    -DPLEXORE_WERROR="${PLEXORE_WERROR:-OFF}"
names=()
for entry in "${TARGETS[@]}"; do
    names+=("fuzz_${entry%% *}")
done
cmake --build "$BUILD_DIR" --target "${names[@]}" -j"${PLEXORE_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
mkdir -p "$BUILD_DIR/artifacts"
for entry in "${TARGETS[@]}"; do
    name="${entry%% *}"
    max_len="${entry##* }"
    binary="$BUILD_DIR/fuzz/fuzz_$name"
    regressions="$ROOT/fuzz/regressions/$name"
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
        echo "== $name: replaying $(ls "$regressions" | wc -l) regression inputs"
        "$binary" -timeout=10 "$regressions"/*
    fi
    echo "== $name: ${SECONDS_PER_TARGET}s from the seeds"
    scratch="$(mktemp -d)"
    status=0
    "$binary" "$scratch" "$ROOT/fuzz/seeds/$name" -max_total_time="$SECONDS_PER_TARGET" -max_len="$max_len" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$BUILD_DIR/artifacts/$name-" \
        >"$BUILD_DIR/artifacts/$name.log" 2>&1 || status=$?
    rm -rf "$scratch"
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec)' "$BUILD_DIR/artifacts/$name.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$BUILD_DIR/artifacts/$name.log" >&2
        echo "fuzz_smoke: $name failed (exit $status)" >&2
        exit 1
    fi
done
echo "fuzz_smoke: all targets ran clean"
