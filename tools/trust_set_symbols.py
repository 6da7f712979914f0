"""Symbols from the zint command line as module grids, and random contents that fit them.

A grid is a 2-D bool array, True = dark, one element per module (PDF417: one element per symbol
row). zint draws at one pixel per module with --scale=0.5 and no border; the pixel size is checked.
"""

import subprocess
from dataclasses import dataclass

import cv2
import numpy as np

AZTEC, DATAMATRIX, PDF417 = "aztec", "datamatrix", "pdf417"


@dataclass(frozen=True)
class Kind:
    """One symbol size: its symbology, a label for tables and the zint options that make it."""

    symbology: str
    label: str
    zint: tuple
    # Largest content length worth trying (bytes); zint refuses what does not fit and we shorten.
    room: int
    # PDF417 only: error-correction level and the truncated (compact) form.
    level: int = -1
    compact: bool = False
    rune: bool = False


def _aztec(label, vers, room):
    return Kind(AZTEC, label, ("-b", "92", f"--vers={vers}"), room)


def _dm(rows, cols, vers, room):
    extra = ("--dmre",) if vers >= 31 else ()
    return Kind(DATAMATRIX, f"{rows}x{cols}", ("-b", "71", f"--vers={vers}") + extra, room)


def _pdf(level, cols, room, compact=False):
    name = ("compact " if compact else "") + f"L{level} c{cols}"
    barcode = "56" if compact else "55"
    return Kind(PDF417, name, ("-b", barcode, f"--secure={level}", f"--cols={cols}"), room, level, compact)


KINDS = [
    _aztec("compact L1", 1, 12),
    _aztec("compact L2", 2, 30),
    _aztec("compact L3", 3, 50),
    _aztec("compact L4", 4, 75),
    _aztec("full L1", 5, 18),
    _aztec("full L2", 6, 40),
    _aztec("full L3", 7, 64),
    _aztec("full L4", 8, 90),
    _aztec("full L6", 10, 150),
    _aztec("full L10", 14, 350),
    _aztec("full L24", 28, 1400),
    Kind(AZTEC, "rune", ("-b", "128"), 0, rune=True),
    _dm(10, 10, 1, 3),
    _dm(12, 12, 2, 5),
    _dm(14, 14, 3, 8),
    _dm(16, 16, 4, 12),
    _dm(18, 18, 5, 18),
    _dm(22, 22, 7, 30),
    _dm(26, 26, 9, 44),
    _dm(32, 32, 10, 62),
    _dm(44, 44, 13, 144),
    _dm(48, 48, 14, 174),
    _dm(64, 64, 16, 280),
    _dm(8, 18, 25, 5),
    _dm(8, 32, 26, 10),
    _dm(12, 26, 27, 16),
    _dm(16, 36, 29, 32),
    _dm(8, 48, 31, 18),
    _dm(12, 64, 37, 43),
    _dm(20, 36, 40, 44),
    _dm(16, 64, 39, 62),
    _pdf(0, 1, 20),
    _pdf(0, 3, 60),
    _pdf(1, 2, 40),
    _pdf(1, 4, 90),
    _pdf(2, 2, 40),
    _pdf(2, 5, 120),
    _pdf(3, 3, 60),
    _pdf(5, 4, 80),
    _pdf(0, 2, 40, compact=True),
    _pdf(1, 3, 60, compact=True),
    _pdf(2, 4, 80, compact=True),
]


class ZintError(RuntimeError):
    pass


def zint_grid(kind, data, rows=None):
    """The module grid of `data` (bytes) as `kind`; ZintError when it does not fit."""
    args = ["zint", *kind.zint, "--scale=0.5", "--border=0", "--direct", "--filetype=PNG"]
    if rows is not None:
        args.append(f"--rows={rows}")
    if not kind.rune:
        args.append("--binary")
    args += ["-d", data.decode("latin-1") if kind.rune else _escape(data), "--esc"]
    done = subprocess.run(args, capture_output=True)
    if done.returncode != 0 or not done.stdout:
        raise ZintError(done.stderr.decode(errors="replace").strip())
    picture = cv2.imdecode(np.frombuffer(done.stdout, np.uint8), cv2.IMREAD_GRAYSCALE)
    if picture is None:
        raise ZintError("zint gave no picture")
    grid = picture < 128
    if kind.symbology == PDF417:
        grid = _pdf417_rows(grid)
    _check_shape(kind, grid)
    return grid


def _escape(data):
    # Every byte as \xNN so that the command line carries any byte, NUL included.
    return "".join(f"\\x{b:02X}" for b in data)


def _pdf417_rows(grid):
    """One row per symbol row: consecutive pixel rows of a symbol row are equal and neighbouring
    symbol rows never are (their clusters differ)."""
    keep = [0] + [y for y in range(1, grid.shape[0]) if not np.array_equal(grid[y], grid[y - 1])]
    return grid[keep]


def _check_shape(kind, grid):
    from trust_set_layout import aztec_geometry, aztec_is_compact, pdf417_columns

    h, w = grid.shape
    if kind.symbology == DATAMATRIX:
        want = tuple(int(v) for v in kind.label.split("x"))
        if (h, w) != want:
            raise ZintError(f"zint drew {h}x{w} for {kind.label}")
    elif kind.symbology == AZTEC:
        if h != w or (kind.rune and h != 11):
            raise ZintError(f"zint drew {h}x{w} for Aztec {kind.label}")
        if not kind.rune:
            aztec_geometry(h, aztec_is_compact(grid))
    else:
        pdf417_columns(w, kind.compact)


TEXT_ALPHABETS = [
    b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ",
    b"0123456789",
    bytes(range(32, 127)),
    b"abcdefghijklmnopqrstuvwxyz .,",
]


def random_content(rng, room):
    """Random bytes of up to `room`: mostly text of one alphabet, sometimes any byte."""
    length = int(rng.integers(1, max(2, room + 1)))
    choice = rng.random()
    if choice < 0.15:
        return bytes(rng.integers(0, 256, length, dtype=np.uint8))
    alphabet = TEXT_ALPHABETS[int(rng.integers(len(TEXT_ALPHABETS)))]
    return bytes(alphabet[i] for i in rng.integers(0, len(alphabet), length))


def make_symbol(kind, rng, rows=None, data=None):
    """(content, grid) of a symbol of `kind` holding `data` (random when None), shortening the
    content until zint takes it."""
    if kind.rune:
        # A rune's text is its value as three digits.
        value = int(rng.integers(0, 256))
        return f"{value:03d}".encode(), zint_grid(kind, str(value).encode())
    if data is None:
        data = random_content(rng, kind.room)
    while True:
        try:
            return data, zint_grid(kind, data, rows)
        except ZintError:
            if len(data) <= 1:
                raise
            data = data[: max(1, len(data) * 2 // 3)]
