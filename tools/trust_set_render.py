"""Module grids drawn as pictures: nearest scaling, a quiet zone, some turned on a larger canvas."""

import math

import cv2
import numpy as np

# PDF417 symbol rows are this many modules high, as zint draws them.
PDF417_ROW_HEIGHT = 3


def draw(grid, rng, symbology, turn_share=0.3):
    """(picture, description): 3-6 px per module, a 2-4 module quiet zone, random ink and paper
    levels, and in turn_share of the pictures a turn by an arbitrary angle (linear interpolation)."""
    scale = int(rng.integers(3, 7))
    quiet = int(rng.integers(2, 5))
    dark = int(rng.integers(0, 60))
    light = int(rng.integers(190, 256))
    row_height = PDF417_ROW_HEIGHT if symbology == "pdf417" else 1
    picture = np.where(grid, dark, light).astype(np.uint8)
    picture = cv2.resize(picture, (grid.shape[1] * scale, grid.shape[0] * scale * row_height),
                         interpolation=cv2.INTER_NEAREST)
    border = quiet * scale
    picture = cv2.copyMakeBorder(picture, border, border, border, border, cv2.BORDER_CONSTANT, value=light)
    described = f"{scale} px/module, quiet {quiet}"
    if rng.random() < turn_share:
        angle = float(rng.uniform(0, 360))
        picture = turn(picture, angle, light)
        described += f", turned {angle:.1f} deg"
    return picture, described


def turn(picture, angle, background):
    """The picture turned by `angle` degrees about its centre on a canvas that holds all of it."""
    h, w = picture.shape[:2]
    side = int(math.ceil(math.hypot(w, h))) + 8
    matrix = cv2.getRotationMatrix2D((w / 2, h / 2), angle, 1.0)
    matrix[0, 2] += (side - w) / 2
    matrix[1, 2] += (side - h) / 2
    return cv2.warpAffine(picture, matrix, (side, side), flags=cv2.INTER_LINEAR, borderMode=cv2.BORDER_CONSTANT,
                          borderValue=background)
