"""Shared fixtures: the project's samples and what the console prints for each."""

import os
import pathlib

import cv2
import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = ROOT / "samples"

# File, symbology, the bytes the console prints for it.
SAMPLE_READINGS = [
    ("aztec-compact-L3.png", "aztec", b"Bell Give 2299, vary Rule$ tend PATH"),
    ("datamatrix-18x18.png", "datamatrix", b"9 This@ 31 Dead high"),
    ("pdf417-3x17.png", "pdf417", b'Away aged post call THEY wall Test best Mill" data/ hunt 540) home K'),
]


@pytest.fixture(scope="session")
def console():
    """The plexore executable (PLEXORE_BINARY, set by ctest)."""
    path = os.environ.get("PLEXORE_BINARY")
    if not path:
        pytest.skip("PLEXORE_BINARY not set")
    return path


def load(name):
    image = cv2.imread(str(SAMPLES / name))
    assert image is not None, name
    return image


def huge_png(path, side=32768):
    """A small PNG whose header declares side x side grey pixels (its data is one row's worth)."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)
    data = zlib.compress(b"\0" * (side + 1))
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


@pytest.fixture
def awkward_files(tmp_path):
    """Files that once stopped a batch, blocked it or were left out, with the reason each is refused
    for (None: read). Names are bytes: one is not UTF-8."""
    import shutil

    folder = tmp_path / "awkward"
    folder.mkdir()
    root = os.fsencode(folder)
    shutil.copy(SAMPLES / "datamatrix-18x18.png", folder / "a-sample.png")
    shutil.copy(SAMPLES / "datamatrix-18x18.png", os.path.join(root, b"b-caf\xe9.png"))
    (folder / "c-text.png").write_text("no picture")
    os.mkfifo(folder / "d-fifo.png")
    (folder / "e-folder.png").mkdir()
    os.symlink("f-loop.png", folder / "f-loop.png")
    huge_png(folder / "g-huge.png")
    files = [
        (b"a-sample.png", None),
        (b"b-caf\xe9.png", None),
        (b"c-text.png", "not a picture this program reads"),
        (b"d-fifo.png", "not a regular file"),
        (b"e-folder.png", "not a regular file"),
        (b"f-loop.png", "cannot open"),
        (b"g-huge.png", "more than 268435456 pixels"),
    ]
    return root, [(os.path.join(root, name), reason) for name, reason in files]
