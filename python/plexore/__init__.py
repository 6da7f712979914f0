"""Plexore Reader: Aztec Code, Data Matrix ECC 200 and PDF417 symbols from NumPy pictures.

    import cv2, plexore
    result = plexore.read_barcode(cv2.imread("symbol.png"), "datamatrix")
    if result is not None:
        print(result.text, result.position)
"""

from ._plexore import (DEFAULT_MAX_PIXELS, Attempt, PictureError, Result, Symbology, __version__, is_picture_file, load_picture,
                       read_barcode)

__all__ = ["Attempt", "DEFAULT_MAX_PIXELS", "PictureError", "Result", "Symbology", "is_picture_file", "load_picture", "read_barcode",
           "__version__"]
