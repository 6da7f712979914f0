#!/usr/bin/env bash
# Builds the Debian packages with CPack, installs them with apt as a user would, reads the samples
# through the installed command line and Python module (away from the source and build trees), and
# removes the packages again. Needs root (or sudo) and the build of scripts/setup.sh.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PLEXORE_BUILD_DIR:-$ROOT/build}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
fi
export DEBIAN_FRONTEND=noninteractive

# The packages install under /usr; only the files that name the prefix are built again.
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$BUILD" -j"${PLEXORE_JOBS:-$(nproc)}" >/dev/null
rm -rf "$BUILD/packages"
(cd "$BUILD" && cpack -G DEB >/dev/null)
mapfile -t debs < <(ls "$BUILD"/packages/*.deb)
names=()
for deb in "${debs[@]}"; do
    names+=("$(dpkg-deb -f "$deb" Package)")
done
echo "packages: ${names[*]}"

WORK="$(mktemp -d)"
cleanup() {
    $SUDO apt-get remove -y "${names[@]}" </dev/null >/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
cp "${debs[@]}" "$WORK/"
chmod -R a+rX "$WORK"
(cd "$WORK" && $SUDO apt-get install -y --no-install-recommends ./*.deb </dev/null >/dev/null)

fail() {
    echo "package test: $*" >&2
    exit 1
}
cd "$WORK"  # no data/, no build tree, no source tree here
[ "$(command -v plexore)" = /usr/bin/plexore ] || fail "plexore is not /usr/bin/plexore"
declare -A switch=([aztec]=-a [datamatrix]=-d [pdf417]=-p)
for sample in "$ROOT"/samples/*.png; do
    name="$(basename "$sample")"
    mode="${switch[${name%%-*}]}"
    expected="$("$BUILD/src/main/plexore" "$mode" "$sample")"
    [ "$(/usr/bin/plexore "$mode" "$sample")" = "$expected" ] || fail "$name read differently"
    /usr/bin/plexore "$mode" "$sample" "$WORK/out.txt"
    [ "$(cat "$WORK/out.txt")" = "$expected" ] || fail "$name: text file differs"
    [ -n "$expected" ] || fail "$name gave no text"
done
# The Python module is Debian's python3's, from the installed package.
module="$(/usr/bin/python3 -c 'import plexore; print(plexore.__file__)')"
[ "$module" = /usr/lib/python3/dist-packages/plexore/__init__.py ] || fail "python3 imports $module"
/usr/bin/python3 - "$ROOT/samples" <<'PY'
import pathlib, sys
import plexore
for sample in sorted(pathlib.Path(sys.argv[1]).glob("*.png")):
    symbology = {"aztec": "aztec", "datamatrix": "datamatrix", "pdf417": "pdf417"}[sample.name.split("-")[0]]
    result = plexore.read_barcode(plexore.load_picture(str(sample)), symbology)
    assert result is not None and result.bytes, sample
PY
/usr/bin/plexore --json -d "$ROOT"/samples/*.png >"$WORK/console.jsonl" || [ $? -eq 0 ]
/usr/bin/python3 -m plexore.batch --scheduler local -d "$ROOT/samples" >"$WORK/batch.jsonl"
cmp -s "$WORK/console.jsonl" "$WORK/batch.jsonl" || fail "the batch's lines differ from --json's"
for file in /usr/share/plexore/data/config.dat /usr/share/plexore/data/text.dat /usr/share/man/man1/plexore.1 \
    /usr/share/bash-completion/completions/plexore /usr/share/doc/plexore/LICENSE \
    /usr/include/plexore/plexore.h; do
    [ -f "$file" ] || fail "$file is not installed"
done
pkg-config --exists plexore || fail "pkg-config does not find plexore"
echo "package test: ${#names[@]} packages installed, samples read, packages removed"
