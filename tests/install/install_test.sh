#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds the consumer against it three ways (CMake package
# with the shared and with the static library, pkg-config with the shared one); each must print for
# every sample exactly what the console prints.
# Arguments: build directory, source directory, PGM writer, console executable.
set -euo pipefail
BUILD="$1" SOURCE="$2" PGM_WRITER="$3" CONSOLE="$4"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
PREFIX="$WORK/prefix"

cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log"
LIBDIR="$(dirname "$(find "$PREFIX" -name 'libplexore.so' | head -n 1)")"
test -f "$LIBDIR/libplexore.a"
test -f "$PREFIX/include/plexore/plexore.h"
readelf -d "$LIBDIR/libplexore.so" | grep -q 'SONAME.*\[libplexore\.so\.2\]'
# The public header stands alone: no OpenCV or Qt behind it.
if grep -rqE 'opencv|Qt' "$PREFIX/include/plexore"; then
    echo "installed headers name OpenCV or Qt" >&2
    exit 1
fi

for kind in shared static; do
    static=OFF
    [ "$kind" = static ] && static=ON
    cmake -S "$SOURCE/tests/install/consumer" -B "$WORK/$kind" -DCMAKE_PREFIX_PATH="$PREFIX" \
        -DCONSUMER_STATIC=$static -DCMAKE_BUILD_TYPE=Release >"$WORK/$kind.log"
    cmake --build "$WORK/$kind" >>"$WORK/$kind.log"
done
# The static consumer carries the library; the shared one loads it by its SONAME.
! readelf -d "$WORK/static/consumer" | grep -q libplexore
readelf -d "$WORK/shared/consumer" | grep -q 'NEEDED.*\[libplexore\.so\.2\]'

export PKG_CONFIG_PATH="$LIBDIR/pkgconfig"
# shellcheck disable=SC2046
g++ -std=c++17 "$SOURCE/tests/install/consumer/consumer.cpp" -o "$WORK/consumer-pc" \
    $(pkg-config --cflags --libs plexore) -Wl,-rpath,"$LIBDIR"

checked=0
for sample in "$SOURCE"/samples/*.png; do
    case "$(basename "$sample")" in
        aztec*) mode=a identifier=']z0' ;; datamatrix*) mode=d identifier=']d1' ;;
        pdf417*) mode=p identifier=']L2' ;; *) continue ;;
    esac
    "$PGM_WRITER" "$sample" "$WORK/sample.pgm"
    "$CONSOLE" -$mode "$sample" >"$WORK/expected"
    for consumer in "$WORK/shared/consumer" "$WORK/static/consumer" "$WORK/consumer-pc"; do
        "$consumer" "$WORK/sample.pgm" $mode >"$WORK/actual"
        if ! cmp -s "$WORK/expected" "$WORK/actual"; then
            echo "$consumer on $sample: expected '$(cat "$WORK/expected")', got '$(cat "$WORK/actual")'" >&2
            exit 1
        fi
        checked=$((checked + 1))
        # Every symbol of any symbology: the one symbol, with its identifier.
        "$consumer" "$WORK/sample.pgm" any >"$WORK/actual-any"
        printf '%s %s\n' "$identifier" "$(cat "$WORK/expected")" >"$WORK/expected-any"
        if ! cmp -s "$WORK/expected-any" "$WORK/actual-any"; then
            echo "$consumer any on $sample: expected '$(cat "$WORK/expected-any")', got '$(cat "$WORK/actual-any")'" >&2
            exit 1
        fi
    done
done
[ "$checked" -ge 9 ]
echo "install test: $checked readings by three consumers match the console"
