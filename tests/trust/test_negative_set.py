"""The negative set's own parts: every source draws, a picture is the same for the same seed and
number, and the judge tells a text that is not in the picture from one that is."""

import pathlib
import sys

import numpy as np
import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import negative_set  # noqa: E402
from negative_set_sources import Drawing  # noqa: E402

FRAMES = negative_set.load_frames(negative_set.DEFAULT_FRAMES)
LISTED = negative_set.source_list(FRAMES)


@pytest.mark.parametrize("number", range(len(LISTED)), ids=[name for _, name, _ in LISTED])
def test_every_source_draws_the_same_picture_again(number):
    """zint takes what each source asks of it (a refused content would drop the source from the
    set unnoticed), pictures stay of a size a reader meets, and a recipe redraws its picture."""
    for seed in (1, 2, 3):
        first = negative_set.picture(seed, number, LISTED, FRAMES)
        again = negative_set.picture(seed, number, LISTED, FRAMES)
        image = first[2]
        assert image.dtype == np.uint8 and image.ndim == 2
        assert 8 <= min(image.shape) and max(image.shape) <= 2400
        assert np.array_equal(image, again[2]) and first[4] == again[4]
    other_seed = negative_set.picture(4, number, LISTED, FRAMES)[2]
    assert other_seed.shape != image.shape or not np.array_equal(other_seed, image)


NONE = Drawing(np.zeros((1, 1), np.float32), 1.0, "texture")
AZTEC = Drawing(np.zeros((1, 1), np.float32), 1.0, "aztec", "aztec", b"abc", "aztec-compact")
RUNE = Drawing(np.zeros((1, 1), np.float32), 1.0, "rune", "aztec", b"042", "aztec-rune")
PDF = Drawing(np.zeros((1, 1), np.float32), 1.0, "pdf417", "pdf417", b"\xc3\xa9", "pdf417")
CUT = Drawing(np.zeros((1, 1), np.float32), 1.0, "pdf417 cut", "pdf417", b"\xc3\xa9")
DMRE = Drawing(np.zeros((1, 1), np.float32), 1.0, "datamatrix", "datamatrix", b"x", "datamatrix-dmre")


@pytest.mark.parametrize("drawing, symbology, data, variant, is_wrong", [
    (NONE, "datamatrix", b"x", "datamatrix-square", True),
    (NONE, "aztec", b"", None, True),  # a symbol without data is still a symbol found
    (AZTEC, "aztec", b"abc", "aztec-compact", False),
    (AZTEC, "aztec", b"abc", None, False),
    (AZTEC, "aztec", b"abd", "aztec-compact", True),
    (AZTEC, "datamatrix", b"abc", "datamatrix-square", True),
    (RUNE, "aztec", b"042", "aztec-rune", False),
    (RUNE, "aztec", b"042", "aztec-compact", True),
    (AZTEC, "aztec", b"abc", "aztec-rune", True),
    (AZTEC, "aztec", b"abc", "aztec-full-range", True),
    (DMRE, "datamatrix", b"x", "datamatrix-dmre", False),
    (DMRE, "datamatrix", b"x", "datamatrix-square", True),
    (PDF, "pdf417", b"C3A9", None, False),  # byte compaction as hexadecimal on the classic line
    (PDF, "pdf417", b"\xc3\xa9", "pdf417", False),
    (PDF, "pdf417", b"\xc3\xa9", "pdf417-compact", True),
    (PDF, "pdf417", b"C3A8", None, True),
    (CUT, "pdf417", b"\xc3\xa9", "pdf417-compact", False),  # cut past its right side: compact in form
    (CUT, "pdf417", b"C3A8", "pdf417", True),
])
def test_judge(drawing, symbology, data, variant, is_wrong):
    assert negative_set.wrong(drawing, symbology, data, variant) is is_wrong


def test_an_interface_that_reads_none_of_ours_voids_the_run():
    read = ("console -a", "aztec", b"abc", None)
    rows = [{"group": "ours", "found": [read], "wrong": []} for _ in range(20)]
    rows.append({"group": "texture", "found": [], "wrong": []})
    assert negative_set.blind_interfaces(rows, ["read_barcodes", "console"]) == ["read_barcodes"]
    # A reading that is wrong proves no sight either.
    rows = [{"group": "ours", "found": [read], "wrong": [read]} for _ in range(20)]
    assert negative_set.blind_interfaces(rows, ["console"]) == ["console"]
    assert negative_set.blind_interfaces(rows[:5], ["console"]) == []
