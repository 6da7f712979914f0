"""Plexore Reader: Aztec Code, Data Matrix ECC 200 and PDF417 symbols from NumPy pictures.

    import cv2, plexore
    result = plexore.read_barcode(cv2.imread("symbol.png"), "datamatrix")
    if result is not None:
        print(result.text, result.position)

    for symbol in plexore.read_barcodes(cv2.imread("labels.png")):  # every symbol, any symbology
        print(symbol.symbology_identifier, symbol.text_as("hri"), symbol.orientation)
"""

import numpy as _numpy

from ._plexore import (DEFAULT_MAX_PIXELS, Attempt, PictureError, Result, Symbology, __version__, is_picture_file,
                       load_picture, merge_structured_append, read_barcode)
from ._plexore import _read_barcodes

__all__ = ["Attempt", "DEFAULT_MAX_PIXELS", "PictureError", "Result", "Symbology", "is_picture_file", "load_picture",
           "merge_structured_append", "read_barcode", "read_barcodes", "__version__"]


def _pixels(image):
    """A uint8 array and whether it is red-green-blue, from an array, a PIL image or a buffer."""
    if hasattr(image, "mode") and hasattr(image, "convert") and hasattr(image, "size"):  # a PIL image
        grey = image.mode in ("1", "L", "I", "I;16", "F")
        return _numpy.asarray(image.convert("L" if grey else "RGB")), not grey
    return _numpy.asarray(image), None


def read_barcodes(image, formats=None, **options):
    """Every symbol in `image`: a list of Result (empty when none was read).

    image: a uint8 array (HxW grey, HxWx3 blue-green-red as cv2.imread gives; rgb=True for
    red-green-blue), a PIL image, or any object with the buffer protocol that NumPy sees as such an
    array. formats: None (all three), one symbology or a list of them ('aztec', 'datamatrix', 'pdf417'
    or plexore.Symbology). Options: extended, max_symbols, try_rotate, try_invert, try_downscale,
    return_errors, text_mode ('plain', 'hri', 'escaped', 'hex'), pure; see the library's ReadOptions.
    """
    pixels, rgb = _pixels(image)
    if rgb is not None:
        options.setdefault("rgb", rgb)
    return _read_barcodes(pixels, formats, **options)
