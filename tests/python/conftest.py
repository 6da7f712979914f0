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
