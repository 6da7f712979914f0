"""plexore.read_barcode over NumPy arrays: every sample in every layout, results, and bad input."""

import concurrent.futures

import cv2
import numpy as np
import pytest

import plexore
from conftest import SAMPLE_READINGS, SAMPLES, load


def layouts(bgr):
    """The same picture as grey, BGR, RGB, a crop of a wider buffer, Fortran order and every other
    column of a doubled buffer (the last two are not row-contiguous)."""
    wide = np.zeros((bgr.shape[0], bgr.shape[1] + 7, 3), np.uint8)
    wide[:, : bgr.shape[1]] = bgr
    doubled = np.zeros((bgr.shape[0], bgr.shape[1] * 2, 3), np.uint8)
    doubled[:, ::2] = bgr
    return [
        ("grey", cv2.cvtColor(bgr, cv2.COLOR_BGR2GRAY), {}),
        ("grey HxWx1", cv2.cvtColor(bgr, cv2.COLOR_BGR2GRAY)[:, :, np.newaxis], {}),
        ("bgr", bgr, {}),
        ("rgb", cv2.cvtColor(bgr, cv2.COLOR_BGR2RGB), {"rgb": True}),
        ("crop", wide[:, : bgr.shape[1]], {}),
        ("fortran", np.asfortranarray(bgr), {}),
        ("strided", doubled[:, ::2], {}),
    ]


@pytest.mark.parametrize("name,symbology,expected", SAMPLE_READINGS)
def test_every_layout_reads_the_console_bytes(name, symbology, expected):
    for label, image, options in layouts(load(name)):
        result = plexore.read_barcode(image, symbology, **options)
        assert result is not None, label
        assert result.bytes == expected, label
        assert result.text == expected.decode(), label
        assert result.is_utf8
        assert result.symbology == getattr(plexore.Symbology, {"aztec": "Aztec", "datamatrix": "DataMatrix",
                                                                "pdf417": "Pdf417"}[symbology])
        assert result.symbology.label == symbology
        assert result.attempts[result.chosen_attempt].success


def test_position_is_four_corners_in_the_picture_or_none():
    aztec = plexore.read_barcode(load("aztec-compact-L3.png"), plexore.Symbology.Aztec)
    assert aztec.position == [(30, 30), (167, 30), (167, 167), (30, 167)]
    # The classic PDF417 reading too: start pattern's top first, clockwise.
    pdf417 = plexore.read_barcode(load("pdf417-3x17.png"), "pdf417", extended=False)
    assert pdf417.position == [(9, 9), (368, 9), (368, 263), (9, 263)]


def test_plain_samples_carry_no_content_flags():
    for name, symbology, _ in SAMPLE_READINGS:
        result = plexore.read_barcode(load(name), symbology)
        assert (result.eci, result.gs1, result.reader_init) == (False, False, False)
        assert (result.append_index, result.append_count, result.append_id) == (-1, -1, "")
        assert isinstance(result.ec_level, str) and result.rows >= 0 and result.columns >= 0


def test_no_symbol_gives_none():
    assert plexore.read_barcode(load("aztec-compact-L3.png"), "datamatrix") is None
    assert plexore.read_barcode(np.full((30, 40), 255, np.uint8), "pdf417") is None


def test_unusable_input_raises():
    grey = np.full((20, 20), 255, np.uint8)
    with pytest.raises(TypeError):
        plexore.read_barcode(grey.astype(np.float32), "aztec")
    with pytest.raises(TypeError):
        plexore.read_barcode(grey.tolist(), "aztec")
    with pytest.raises(TypeError):
        plexore.read_barcode(grey, 3)
    with pytest.raises(ValueError, match="unknown symbology"):
        plexore.read_barcode(grey, "qr")
    with pytest.raises(ValueError):
        plexore.read_barcode(np.zeros((20, 20, 4), np.uint8), "aztec")
    with pytest.raises(ValueError):
        plexore.read_barcode(np.zeros((2, 20, 20, 3), np.uint8), "aztec")
    with pytest.raises(ValueError, match="not positive"):
        plexore.read_barcode(np.zeros((0, 20), np.uint8), "aztec")


def test_threads_read_side_by_side():
    images = [(load(name), symbology, expected) for name, symbology, expected in SAMPLE_READINGS] * 8
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda job: plexore.read_barcode(job[0], job[1]), images))
    assert [r.bytes for r in results] == [expected for _, _, expected in images]


def test_classic_reading_runs_three_attempts():
    result = plexore.read_barcode(np.full((30, 40), 255, np.uint8), "aztec", extended=False)
    assert result is None
    result = plexore.read_barcode(load("datamatrix-18x18.png"), "datamatrix", extended=False)
    assert [a.threshold for a in result.attempts] == [128, 80, 180]
    assert all(not a.extended for a in result.attempts)


def _three_samples_side_by_side():
    pictures = [load(name)[:, :, 0] for name, _, _ in SAMPLE_READINGS]
    height = max(p.shape[0] for p in pictures) + 40
    width = sum(p.shape[1] for p in pictures) + 40 * (len(pictures) + 1)
    canvas = np.full((height, width), 255, np.uint8)
    x = 40
    for p in pictures:
        canvas[20:20 + p.shape[0], x:x + p.shape[1]] = p
        x += p.shape[1] + 40
    return canvas


def test_read_barcodes_finds_every_sample_from_arrays_pil_images_and_buffers():
    from PIL import Image

    canvas = _three_samples_side_by_side()
    expected = sorted(data for _, _, data in SAMPLE_READINGS)
    for image in (canvas, Image.fromarray(canvas), Image.fromarray(canvas).convert("RGB"), memoryview(canvas)):
        results = plexore.read_barcodes(image)
        assert sorted(r.bytes for r in results) == expected, type(image)
    results = plexore.read_barcodes(canvas, formats=["datamatrix"], text_mode="hex")
    assert [r.symbology_identifier for r in results] == ["]d1"]
    assert results[0].text == results[0].bytes.hex()
    assert results[0].variant == "datamatrix-square" and results[0].content_type == "text"
    assert results[0].valid and results[0].error_kind == "" and not results[0].is_mirrored
    assert len(plexore.read_barcodes(canvas, max_symbols=1)) == 1
    with pytest.raises(ValueError):
        plexore.read_barcodes(canvas, formats=["qr"])
    assert plexore.read_barcodes(np.full((40, 40), 255, np.uint8)) == []


def test_load_picture_reads_as_the_console_and_refuses_what_it_cannot(awkward_files):
    import os

    sample = str(SAMPLES / "datamatrix-18x18.png")
    grey = plexore.load_picture(sample)
    assert grey.dtype == np.uint8 and grey.ndim == 2
    assert np.array_equal(grey, cv2.cvtColor(cv2.imread(sample), cv2.COLOR_BGR2GRAY))
    assert plexore.read_barcode(grey, "datamatrix").bytes == SAMPLE_READINGS[1][2]
    for path, reason in awkward_files[1]:
        if reason is None:  # the non-UTF-8 name among them, as bytes
            assert np.array_equal(plexore.load_picture(path), grey)
            continue
        with pytest.raises(plexore.PictureError) as refused:
            plexore.load_picture(path)
        assert reason in str(refused.value)
    with pytest.raises(plexore.PictureError) as budget:
        plexore.load_picture(sample, max_pixels=grey.size - 1)
    assert budget.value.status == "too large"
    with pytest.raises(ValueError):
        plexore.read_barcode(grey, "datamatrix", max_pixels=grey.size - 1)
    assert plexore.is_picture_file(sample) and not plexore.is_picture_file(os.devnull)
