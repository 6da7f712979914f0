"""Camera degradations of symbol pictures, each a function (grid, symbology, rng, frames) -> picture.

Symbols are drawn smooth (area interpolation from a fine raster) so that edges fall between
pixels as in a photo; every effect is drawn with random strength from a range a phone camera meets.
The effects that change a drawn picture are also functions of the picture alone (float, any
content, `module` its module size in pixels), for pictures that hold no module grid.
"""

import math

import cv2
import numpy as np

from trust_set_render import PDF417_ROW_HEIGHT


def raster(grid, symbology, module, quiet=3, dark=30.0, light=225.0):
    """Float picture of the symbol at `module` px per module (any positive real) with a quiet zone."""
    row_height = PDF417_ROW_HEIGHT if symbology == "pdf417" else 1
    padded = np.pad(grid, quiet, constant_values=False)
    fine = 8
    big = np.where(padded, dark, light).astype(np.float32)
    big = np.repeat(np.repeat(big, fine * row_height, axis=0), fine, axis=1)
    height = max(1, int(round(padded.shape[0] * row_height * module)))
    width = max(1, int(round(padded.shape[1] * module)))
    return cv2.resize(big, (width, height), interpolation=cv2.INTER_AREA)


def dots(grid, module, rng, quiet=3):
    """Dot-peened marking: each dark module a round dot (smaller than the module: gaps between
    dots), on brushed metal."""
    padded = np.pad(grid, quiet, constant_values=False)
    fine = 8
    size = padded.shape[0] * fine, padded.shape[1] * fine
    metal = float(rng.uniform(150, 200))
    picture = np.full(size, metal, np.float32)
    streaks = rng.normal(0, 6, (size[0], 1)).astype(np.float32)
    picture += cv2.GaussianBlur(np.repeat(streaks, size[1], axis=1), (0, 0), 2)
    radius = fine * float(rng.uniform(0.32, 0.48))
    depth = float(rng.uniform(90, 140))
    for r, c in zip(*np.nonzero(padded)):
        jitter = rng.normal(0, 0.06 * fine, 2)
        centre = (int((c + 0.5) * fine + jitter[0]), int((r + 0.5) * fine + jitter[1]))
        cv2.circle(picture, centre, int(radius), metal - depth, -1, lineType=cv2.LINE_AA)
    height, width = int(round(padded.shape[0] * module)), int(round(padded.shape[1] * module))
    return cv2.resize(picture, (width, height), interpolation=cv2.INTER_AREA)


def on_canvas(picture, rng, margin=0.25, background=None):
    """The picture on a larger light canvas at a random place."""
    h, w = picture.shape
    extra_h, extra_w = int(h * margin) + 8, int(w * margin) + 8
    fill = float(picture[0, 0]) if background is None else background
    canvas = np.full((h + 2 * extra_h, w + 2 * extra_w), fill, np.float32)
    y, x = int(rng.integers(0, 2 * extra_h + 1)), int(rng.integers(0, 2 * extra_w + 1))
    canvas[y: y + h, x: x + w] = picture
    return canvas


def finish(picture):
    return np.clip(picture, 0, 255).round().astype(np.uint8)


def _module(rng, low=3.0, high=7.0):
    return float(rng.uniform(low, high))


def none(grid, symbology, rng, frames):
    return finish(on_canvas(raster(grid, symbology, _module(rng)), rng))


def perspective(grid, symbology, rng, frames):
    return finish(seen_in_perspective(on_canvas(raster(grid, symbology, _module(rng, 4, 8)), rng, margin=0.4), rng))


def seen_in_perspective(picture, rng):
    """The picture seen at an angle: its corners pulled by up to a fifth of its size."""
    h, w = picture.shape
    source = np.float32([[0, 0], [w, 0], [w, h], [0, h]])
    pull = float(rng.uniform(0.08, 0.22))
    target = source + rng.uniform(-pull, pull, (4, 2)).astype(np.float32) * np.float32([w, h]) * 0.5
    target -= target.min(axis=0)
    size = (int(target[:, 0].max()) + 1, int(target[:, 1].max()) + 1)
    matrix = cv2.getPerspectiveTransform(source, target)
    return cv2.warpPerspective(picture, matrix, size, flags=cv2.INTER_LINEAR, borderValue=float(picture[0, 0]))


def blur(grid, symbology, rng, frames):
    module = _module(rng, 4, 8)
    return finish(blurred(on_canvas(raster(grid, symbology, module), rng), module, rng))


def blurred(picture, module, rng):
    return cv2.GaussianBlur(picture, (0, 0), module * float(rng.uniform(0.25, 0.5)))


def motion_blur(grid, symbology, rng, frames):
    module = _module(rng, 4, 8)
    return finish(motion_blurred(on_canvas(raster(grid, symbology, module), rng), module, rng))


def motion_blurred(picture, module, rng):
    length = max(2, int(round(module * float(rng.uniform(0.4, 0.9)))))
    kernel = np.zeros((length * 2 + 1, length * 2 + 1), np.float32)
    angle = float(rng.uniform(0, math.pi))
    dx, dy = math.cos(angle) * length, math.sin(angle) * length
    cv2.line(kernel, (int(length - dx), int(length - dy)), (int(length + dx), int(length + dy)), 1.0, 1,
             lineType=cv2.LINE_AA)
    kernel /= kernel.sum()
    return cv2.filter2D(picture, -1, kernel)


def noise(grid, symbology, rng, frames):
    return finish(noisy(on_canvas(raster(grid, symbology, _module(rng)), rng), rng))


def noisy(picture, rng):
    return picture + rng.normal(0, float(rng.uniform(8, 24)), picture.shape)


def jpeg(grid, symbology, rng, frames):
    return jpeg_compressed(finish(on_canvas(raster(grid, symbology, _module(rng, 3, 6)), rng)), rng)


def jpeg_compressed(picture, rng):
    """A uint8 picture through JPEG at a low quality (8 to 29)."""
    quality = int(rng.integers(8, 30))
    ok, encoded = cv2.imencode(".jpg", picture, [cv2.IMWRITE_JPEG_QUALITY, quality])
    assert ok
    return cv2.imdecode(encoded, cv2.IMREAD_GRAYSCALE)


def uneven_light(grid, symbology, rng, frames):
    return finish(lit_unevenly(on_canvas(raster(grid, symbology, _module(rng)), rng, margin=0.4), rng))


def lit_unevenly(picture, rng):
    """Light falling off from a point in or near the picture, with a glare spot there."""
    h, w = picture.shape
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    cx, cy = float(rng.uniform(-0.2, 1.2)) * w, float(rng.uniform(-0.2, 1.2)) * h
    distance = np.hypot(x - cx, y - cy) / math.hypot(w, h)
    darkest = float(rng.uniform(0.25, 0.5))
    light = 1.0 - (1.0 - darkest) * np.clip(distance * 1.4, 0, 1)
    glare = float(rng.uniform(0, 40)) * np.exp(-(distance / 0.15) ** 2)
    return picture * light + glare


def low_contrast(grid, symbology, rng, frames):
    middle = float(rng.uniform(90, 170))
    spread = float(rng.uniform(14, 30))
    picture = on_canvas(raster(grid, symbology, _module(rng), dark=middle - spread, light=middle + spread), rng)
    return finish(picture + rng.normal(0, 2, picture.shape))


def flattened(picture, rng):
    """The picture's grey levels squeezed into a narrow band (28 to 60 levels wide) with a little
    noise, as low_contrast draws a symbol."""
    middle = float(rng.uniform(90, 170))
    spread = float(rng.uniform(14, 30))
    low, high = float(picture.min()), float(picture.max())
    squeezed = middle - spread + (picture - low) * (2 * spread / max(1.0, high - low))
    return squeezed + rng.normal(0, 2, picture.shape)


def light_on_dark(grid, symbology, rng, frames):
    return finish(255.0 - on_canvas(raster(grid, symbology, _module(rng)), rng))


def mirror(grid, symbology, rng, frames):
    return finish(on_canvas(raster(grid, symbology, _module(rng)), rng)[:, ::-1])


def curved(grid, symbology, rng, frames):
    """The symbol wrapped round a cylinder (a bottle or a can) seen from the front, with its shading."""
    return finish(on_canvas(wrapped(raster(grid, symbology, _module(rng, 5, 9)), rng), rng))


def wrapped(picture, rng):
    """The picture round a cylinder seen from the front (upright or lying), with its shading."""
    # A horizontal cylinder: bend the other way (turned there and back, so the symbol stays as it is).
    across = rng.random() < 0.5
    if across:
        picture = picture.T.copy()
    h, w = picture.shape
    # The symbol covers this part of the half circumference facing the camera.
    cover = float(rng.uniform(0.35, 0.75))
    radius = w / (math.pi * cover)
    out_w = int(2 * radius * math.sin(w / (2 * radius))) + 1
    xs = (np.arange(out_w, dtype=np.float32) - out_w / 2) / radius
    angle = np.arcsin(np.clip(xs, -1, 1))
    source_x = (angle * radius + w / 2).astype(np.float32)
    map_x = np.repeat(source_x[np.newaxis, :], h, axis=0)
    map_y = np.repeat(np.arange(h, dtype=np.float32)[:, np.newaxis], out_w, axis=1)
    wrapped = cv2.remap(picture, map_x, map_y, cv2.INTER_LINEAR, borderValue=float(picture[0, 0]))
    shade = 0.75 + 0.25 * np.cos(angle)
    wrapped = wrapped * shade[np.newaxis, :]
    if across:
        wrapped = wrapped.T.copy()
    return wrapped


def clutter(grid, symbology, rng, frames):
    """The symbol pasted on a photo without a symbol, in the photo's light."""
    if not frames:
        raise LookupError("no frames")
    frame = frames[int(rng.integers(len(frames)))].astype(np.float32)
    module = _module(rng, 3, 6)
    return finish(pasted_on(frame, raster(grid, symbology, module, quiet=2), rng))


def pasted_on(frame, symbol, rng):
    """The picture `symbol` at a random place in the float picture `frame`, shrunk to 80 % of the
    frame where larger, in the frame's light there."""
    scale = min(1.0, 0.8 * frame.shape[0] / symbol.shape[0], 0.8 * frame.shape[1] / symbol.shape[1])
    if scale < 1.0:
        symbol = cv2.resize(symbol, None, fx=scale, fy=scale, interpolation=cv2.INTER_AREA)
    h, w = symbol.shape
    y = int(rng.integers(0, frame.shape[0] - h + 1))
    x = int(rng.integers(0, frame.shape[1] - w + 1))
    level = float(np.clip(frame[y: y + h, x: x + w].mean() / 200.0, 0.6, 1.1))
    out = frame.copy()
    out[y: y + h, x: x + w] = symbol * level
    return out


def dot_peen(grid, symbology, rng, frames):
    picture = dots(grid, _module(rng, 5, 9), rng)
    picture = cv2.GaussianBlur(picture, (0, 0), 0.6)
    return finish(on_canvas(picture, rng, background=float(np.median(picture))) + rng.normal(0, 5, 1)[0])


def side_by_side(pictures, rng):
    """Pictures in a row (or a column) with random gaps, on one light canvas, each at a random height."""
    vertical = rng.random() < 0.3
    parts = [p.T if vertical else p for p in pictures]
    height = max(p.shape[0] for p in parts) + 20
    gap = [int(rng.integers(10, 60)) for _ in parts]
    width = sum(p.shape[1] for p in parts) + sum(gap) + 10
    canvas = np.full((height, width), 225.0, np.float32)
    x = 10
    for part, g in zip(parts, gap):
        y = int(rng.integers(0, height - part.shape[0] + 1))
        canvas[y: y + part.shape[0], x: x + part.shape[1]] = part
        x += part.shape[1] + g
    return canvas.T.copy() if vertical else canvas


def camera_photo(grid, symbology, rng, frames):
    """A hand-held phone photo of a small print: 3 to 4 px per module, turned by any angle and
    tilted, out of focus, low in contrast under uneven light, with sensor noise and JPEG."""
    module = _module(rng, 3, 4)
    middle = float(rng.uniform(100, 160))
    spread = float(rng.uniform(25, 45))
    symbol = raster(grid, symbology, module, dark=middle - spread, light=middle + spread)
    # A square canvas the symbol stays inside at every turn: its diagonal and some room to move.
    side = int(math.hypot(*symbol.shape) * 1.2) + 16
    picture = np.full((side, side), float(symbol[0, 0]), np.float32)
    room = side - int(math.hypot(*symbol.shape)) - 8
    y = (side - symbol.shape[0]) // 2 + int(rng.integers(-room // 4, room // 4 + 1))
    x = (side - symbol.shape[1]) // 2 + int(rng.integers(-room // 4, room // 4 + 1))
    picture[y: y + symbol.shape[0], x: x + symbol.shape[1]] = symbol
    h, w = picture.shape
    centre = (x + symbol.shape[1] / 2, y + symbol.shape[0] / 2)
    matrix = np.vstack([cv2.getRotationMatrix2D(centre, float(rng.uniform(0, 360)), 1.0), [0, 0, 1]])
    source = np.float32([[0, 0], [w, 0], [w, h], [0, h]])
    pull = float(rng.uniform(0.03, 0.12))
    target = source + rng.uniform(-pull, pull, (4, 2)).astype(np.float32) * np.float32([w, h]) * 0.5
    matrix = cv2.getPerspectiveTransform(source, target) @ matrix
    picture = cv2.warpPerspective(picture, matrix, (w, h), flags=cv2.INTER_LINEAR,
                                  borderValue=float(picture[0, 0]))
    picture = cv2.GaussianBlur(picture, (0, 0), module * float(rng.uniform(0.2, 0.4)))
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    slope = rng.uniform(-0.25, 0.25, 2) / max(w, h)
    picture = picture * (1.0 + slope[0] * (x - w / 2) + slope[1] * (y - h / 2))
    picture = finish(picture + rng.normal(0, float(rng.uniform(2, 5)), picture.shape))
    ok, encoded = cv2.imencode(".jpg", picture, [cv2.IMWRITE_JPEG_QUALITY, int(rng.integers(50, 85))])
    assert ok
    return cv2.imdecode(encoded, cv2.IMREAD_GRAYSCALE)
