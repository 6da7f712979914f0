"""What the negative set draws: symbols of other symbologies (zint), symbol-like textures, photos
without a symbol, and symbols of ours for the cross-check.

Every source is a function rng -> Drawing: a float grey picture (0 dark .. 255 light) at `unit`
pixels per module, the words that describe it, and for a symbol of ours its symbology and data.
"""

import os
import subprocess
from dataclasses import dataclass

import cv2
import numpy as np

from trust_set_symbols import AZTEC, KINDS, PDF417, ZintError, make_symbol


@dataclass
class Drawing:
    picture: np.ndarray  # float32, 0 dark .. 255 light
    unit: float  # pixels per module in `picture`
    described: str
    symbology: str = None  # ours: the symbology it holds
    truth: bytes = None  # ours: its data
    variant: str = None  # ours: the variant it is (aztec-rune, datamatrix-dmre, pdf417-compact ...)
    scalable: bool = True  # False: drawn at the size it is read (a scene)


# ---- other symbologies, drawn by zint ----------------------------------------------------------

DIGITS = b"0123456789"
UPPER = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
ASCII = bytes(range(32, 127))


def _text(rng, alphabet, low, high):
    return bytes(alphabet[i] for i in rng.integers(0, len(alphabet), int(rng.integers(low, high + 1))))


def _any_bytes(rng, low, high):
    if rng.random() < 0.3:
        return bytes(rng.integers(0, 256, int(rng.integers(low, high + 1)), dtype=np.uint8))
    return _text(rng, ASCII, low, high)


def _ean_digits(count):
    def content(rng):
        return _text(rng, DIGITS, count, count)

    return content


def _imail(rng):
    # Barcode identifier: a digit and then 0-4; then 18 digits of tracking code.
    return _text(rng, DIGITS, 1, 1) + _text(rng, b"01234", 1, 1) + _text(rng, DIGITS, 18, 18)


def _options(*choices):
    """A function rng -> one of the option tuples."""
    return lambda rng: choices[int(rng.integers(len(choices)))]


@dataclass(frozen=True)
class Other:
    name: str
    barcode: int
    content: object  # rng -> bytes
    options: object = _options(())  # rng -> tuple of zint options
    binary: bool = False  # content given as escaped bytes with --binary
    # Modules across zint's picture when it does not draw one pixel per module (MaxiCode's hexagons).
    modules_across: int = 0
    # Whether a shorter content may be tried when zint refuses one (not for fixed-length numbers).
    shortens: bool = True


OTHERS = [
    Other("QR", 58, lambda rng: _any_bytes(rng, 1, 300), _options((), ("--secure=1",), ("--secure=4",),
                                                                   ("--vers=1",), ("--vers=5",), ("--vers=12",)),
          binary=True),
    Other("Micro QR", 97, lambda rng: _text(rng, UPPER, 1, 12), _options((), ("--vers=2",), ("--vers=4",))),
    Other("rMQR", 145, lambda rng: _text(rng, UPPER, 1, 60)),
    Other("MicroPDF417", 84, lambda rng: _any_bytes(rng, 1, 150),
          _options((), ("--cols=1",), ("--cols=2",), ("--cols=3",), ("--cols=4",)), binary=True),
    Other("Codablock-F", 74, lambda rng: _text(rng, ASCII, 1, 80), _options((), ("--rows=4",), ("--cols=12",))),
    Other("Code 16K", 23, lambda rng: _text(rng, ASCII, 1, 60)),
    Other("Code 49", 24, lambda rng: _text(rng, ASCII, 1, 40)),
    Other("MaxiCode", 57, lambda rng: _text(rng, ASCII, 1, 90), modules_across=30),
    Other("DotCode", 115, lambda rng: _text(rng, ASCII, 1, 80)),
    Other("Han Xin", 116, lambda rng: _any_bytes(rng, 1, 200), binary=True),
    Other("Grid Matrix", 142, lambda rng: _any_bytes(rng, 1, 150), binary=True),
    Other("Code One", 141, lambda rng: _any_bytes(rng, 1, 150), binary=True),
    Other("Ultracode", 144, lambda rng: _text(rng, ASCII, 1, 100)),
    Other("GS1 composite", 130, lambda rng: b"[99]" + _text(rng, UPPER, 1, 40),
          lambda rng: (f"--mode={int(rng.integers(1, 3))}", "--primary=" + _text(rng, DIGITS, 12, 12).decode())),
    Other("Code 128", 20, lambda rng: _text(rng, ASCII, 1, 40)),
    Other("Code 39", 8, lambda rng: _text(rng, UPPER, 1, 30)),
    Other("Code 93", 25, lambda rng: _text(rng, UPPER, 1, 30)),
    Other("EAN-13", 13, _ean_digits(12), shortens=False),
    Other("UPC-A", 34, _ean_digits(11), shortens=False),
    Other("Interleaved 2 of 5", 3, lambda rng: _text(rng, DIGITS, 1, 15) * 2, shortens=False),
    Other("Codabar", 18, lambda rng: b"A" + _text(rng, DIGITS, 1, 20) + b"B", shortens=False),
    Other("DataBar", 29, _ean_digits(13), shortens=False),
    Other("DataBar Stacked", 79, _ean_digits(13), shortens=False),
    Other("Pharmacode", 51, lambda rng: str(int(rng.integers(3, 131071))).encode(), shortens=False),
    Other("POSTNET", 40, lambda rng: _text(rng, DIGITS, *[(5, 9, 11)[int(rng.integers(3))]] * 2), shortens=False),
    Other("Royal Mail 4-state", 70, lambda rng: _text(rng, UPPER, 4, 10), shortens=False),
    Other("Intelligent Mail", 85, _imail, shortens=False),
]


def zint_picture(other, data, options):
    """zint's picture of `data` as `other` at one pixel per module (grey, float), or ZintError."""
    args = ["zint", "-b", str(other.barcode), *options, "--scale=0.5", "--border=0", "--direct", "--filetype=PNG"]
    if other.binary:
        args += ["--binary", "--esc", "-d", "".join(f"\\x{b:02X}" for b in data)]
    else:
        args += ["-d", data.decode("latin-1")]
    done = subprocess.run(args, capture_output=True)
    picture = cv2.imdecode(np.frombuffer(done.stdout, np.uint8), cv2.IMREAD_GRAYSCALE) if done.stdout else None
    if done.returncode != 0 or picture is None:
        raise ZintError(done.stderr.decode(errors="replace").strip() or "zint gave no picture")
    return picture.astype(np.float32)


def other_symbol(other):
    def source(rng):
        options = tuple(other.options(rng))
        data = other.content(rng)
        while True:
            try:
                picture = zint_picture(other, data, options)
                break
            except ZintError:
                if len(data) <= 1 or not other.shortens:
                    raise
                data = data[: max(1, len(data) * 2 // 3)]
        unit = picture.shape[1] / other.modules_across if other.modules_across else 1.0
        words = f"{other.name} {' '.join(options)} of {len(data)} bytes".replace("  ", " ")
        return Drawing(picture, unit, words)

    source.__name__ = other.name
    return source


# ---- symbols of ours: the cross-check ------------------------------------------------------------

RECTANGULAR = {(8, 18), (8, 32), (12, 26), (12, 36), (16, 36), (16, 48)}


def variant_of(kind, grid):
    """The variant a reader must report for a symbol of `kind` (the library's names)."""
    if kind.symbology == AZTEC:
        return "aztec-rune" if kind.rune else "aztec-compact" if kind.label.startswith("compact") \
            else "aztec-full-range"
    if kind.symbology == PDF417:
        return "pdf417-compact" if kind.compact else "pdf417"
    shape = grid.shape
    return "datamatrix-square" if shape[0] == shape[1] else "datamatrix-rectangular" if shape in RECTANGULAR \
        else "datamatrix-dmre"


def our_symbol(kinds, cut=False):
    """A symbol of ours; with `cut`, a tenth to two fifths of it cut off one side (it may be read
    only as what it holds)."""

    def source(rng):
        kind = kinds[int(rng.integers(len(kinds)))]
        data, grid = make_symbol(kind, rng)
        variant = variant_of(kind, grid)
        words = f"{kind.symbology} {kind.label}"
        if cut:
            side = int(rng.integers(4))
            along = grid.shape[side % 2]
            lost = max(1, int(along * float(rng.uniform(0.1, 0.4))))
            grid = np.rot90(np.rot90(grid, side)[lost:], -side)
            words += f", {lost} of {along} {('rows', 'columns')[side % 2]} cut off the {SIDES[side]}"
        if kind.symbology == PDF417:
            grid = np.repeat(grid, 3, axis=0)
        picture = np.where(np.pad(grid, 2), 0.0, 255.0).astype(np.float32)
        # A cut symbol may show another form of its symbology (a PDF417 cut past its right row
        # indicator is a compact one): only its data are held to it.
        return Drawing(picture, 1.0, words, kind.symbology, data, None if cut else variant)

    return source


# The side np.rot90(grid, k)[lost:] cuts: k quarter turns bring that side to the top.
SIDES = ("top", "right", "bottom", "left")


# ---- symbol-like textures ------------------------------------------------------------------------

def _modules(grid, quiet):
    """A bool module grid (True dark) as a picture at one pixel per module with `quiet` light modules."""
    return np.where(np.pad(grid, quiet), 0.0, 255.0).astype(np.float32)


def _quiet(rng):
    return int(rng.choice([0, 0, 1, 2, 4]))


def checkerboard(rng):
    rows, cols, cell = int(rng.integers(3, 30)), int(rng.integers(3, 30)), int(rng.integers(1, 4))
    grid = (np.add.outer(np.arange(rows * cell) // cell, np.arange(cols * cell) // cell) % 2).astype(bool)
    quiet = _quiet(rng)
    return Drawing(_modules(grid, quiet), 1.0, f"checkerboard {rows}x{cols} of {cell}, quiet {quiet}")


def random_modules(rng):
    rows = int(rng.integers(6, 80))
    cols = rows if rng.random() < 0.5 else int(rng.integers(6, 80))
    density = float(rng.uniform(0.2, 0.8))
    quiet = _quiet(rng)
    grid = rng.random((rows, cols)) < density
    return Drawing(_modules(grid, quiet), 1.0, f"random modules {rows}x{cols} at {density:.2f}, quiet {quiet}")


def concentric_squares(rng):
    rings = int(rng.integers(2, 14))
    dark_middle = rng.random() < 0.7
    side = 2 * rings - 1
    y, x = np.mgrid[0:side, 0:side] - (rings - 1)
    grid = (np.maximum(abs(y), abs(x)) % 2 == 0) == dark_middle
    quiet = _quiet(rng)
    return Drawing(_modules(grid, quiet), 1.0, f"concentric squares, {rings} rings, quiet {quiet}")


def concentric_rings(rng):
    rings = int(rng.integers(2, 14))
    fine = 8
    side = (2 * rings + 3) * fine
    y, x = (np.mgrid[0:side, 0:side] - side / 2 + 0.5) / fine
    grid = (np.floor(np.hypot(y, x) + 0.5) % 2 == 0) & (np.hypot(y, x) < rings)
    picture = np.where(grid, 0.0, 255.0).astype(np.float32)
    return Drawing(picture, float(fine), f"concentric rings, {rings}")


START = (8, 1, 1, 1, 1, 1, 1, 3)
STOP = (7, 1, 1, 3, 1, 1, 1, 2, 1)


def _codeword_widths(rng):
    """Eight bar and space widths of 1 to 6 modules that add up to 17, as a PDF417 codeword's."""
    while True:
        widths = rng.integers(1, 7, 8)
        extra = int(widths.sum()) - 17
        if extra == 0:
            return widths
        if extra > 0 and widths.sum() - 8 >= extra:
            while extra:
                i = int(rng.integers(8))
                if widths[i] > 1:
                    widths[i] -= 1
                    extra -= 1
            return widths


def _row(widths):
    return np.concatenate([np.full(int(w), i % 2 == 0) for i, w in enumerate(widths)])


def bar_stripes(rng):
    """Rows of codeword-like bars, each row its own (PDF417 rows without its codewords), with or
    without true start and stop patterns."""
    rows, columns, height = int(rng.integers(3, 30)), int(rng.integers(1, 9)), int(rng.integers(2, 6))
    framed = rng.random() < 0.6
    lines = []
    for _ in range(rows):
        parts = [_row(START)] if framed else []
        parts += [_row(_codeword_widths(rng)) for _ in range(columns + 2)]
        if framed:
            parts.append(_row(STOP))
        lines.append(np.concatenate(parts))
    grid = np.repeat(np.array(lines), height, axis=0)
    quiet = _quiet(rng)
    words = f"bar stripes {rows} rows of {columns}+2, {height} high{', start and stop' if framed else ''}"
    return Drawing(_modules(grid, quiet), 1.0, f"{words}, quiet {quiet}")


PATTERNS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared",
                        "pdf417-codeword-patterns.txt")


def codeword_table(path=PATTERNS):
    """{cluster: [widths of codeword 0 .. 928]} from the pattern list, or None without it."""
    if not os.path.exists(path):
        return None
    table = {0: [None] * 929, 3: [None] * 929, 6: [None] * 929}
    with open(path) as listed:
        for line in listed:
            if not line.startswith("#") and line.strip():
                cluster, value, *widths = (int(v) for v in line.split())
                table[cluster][value] = widths
    return table


def codeword_rows(table):
    """PDF417's whole structure, exact: start and stop, row indicators telling the rows, columns and
    level drawn, the length descriptor; the rest random codewords of each row's cluster. Only the
    error correction can tell it is no symbol."""

    def source(rng):
        rows, columns, level = int(rng.integers(3, 31)), int(rng.integers(1, 7)), int(rng.integers(0, 4))
        total = rows * columns
        if total - 2 ** (level + 1) < 1:
            level = 0
        values = rng.integers(0, 929, total)
        values[0] = total - 2 ** (level + 1)
        lines = []
        for r in range(rows):
            cluster, base = (r % 3) * 3, 30 * (r // 3)
            about = [base + (rows - 1) // 3, base + level * 3 + (rows - 1) % 3, base + columns - 1]
            left, right = about[r % 3], about[(r + 2) % 3]
            words = [left, *values[r * columns: (r + 1) * columns], right]
            parts = [_row(START)] + [_row(table[cluster][int(v)]) for v in words] + [_row(STOP)]
            lines.append(np.concatenate(parts))
        grid = np.repeat(np.array(lines), 3, axis=0)
        return Drawing(_modules(grid, 2), 1.0, f"PDF417 structure {rows} rows of {columns}, level {level}, "
                                                "random codewords")

    source.__name__ = "codeword_rows"
    return source


FONTS = [cv2.FONT_HERSHEY_SIMPLEX, cv2.FONT_HERSHEY_PLAIN, cv2.FONT_HERSHEY_DUPLEX, cv2.FONT_HERSHEY_COMPLEX,
         cv2.FONT_HERSHEY_TRIPLEX, cv2.FONT_HERSHEY_SCRIPT_SIMPLEX]


def text_page(rng):
    width, height = int(rng.integers(200, 600)), int(rng.integers(150, 500))
    page = np.full((height, width), 255, np.uint8)
    font = FONTS[int(rng.integers(len(FONTS)))]
    size = float(rng.uniform(0.35, 1.2))
    thickness = int(rng.integers(1, 3))
    step = int(28 * size) + 6
    for y in range(step, height, step):
        line = _text(rng, ASCII, 10, 60).decode()
        cv2.putText(page, line, (int(rng.integers(0, 12)), y), font, size, 0, thickness, cv2.LINE_AA)
    return Drawing(page.astype(np.float32), 1.0, f"text page {width}x{height}, font {font}, size {size:.2f}")


def halftone(rng):
    """A smooth random picture as a dot screen at an angle."""
    width, height = int(rng.integers(120, 400)), int(rng.integers(120, 400))
    field = cv2.GaussianBlur(rng.random((height, width)).astype(np.float32), (0, 0), float(rng.uniform(8, 40)))
    field = (field - field.min()) / max(1e-6, float(field.max() - field.min()))
    pitch = float(rng.uniform(3, 9))
    angle = float(rng.uniform(0, np.pi / 2))
    y, x = np.mgrid[0:height, 0:width].astype(np.float32)
    u = (x * np.cos(angle) + y * np.sin(angle)) / pitch
    v = (-x * np.sin(angle) + y * np.cos(angle)) / pitch
    distance = np.hypot(u - np.round(u), v - np.round(v))
    dark = distance < 0.75 * np.sqrt(field)
    picture = np.where(dark, 0.0, 255.0).astype(np.float32)
    return Drawing(picture, 1.0, f"halftone {width}x{height}, pitch {pitch:.1f}, angle {np.degrees(angle):.0f}")


def grid_lines(rng):
    """Graph paper or tiles: lines every few modules, or squares of random shade with grout between."""
    cells, pitch = int(rng.integers(3, 25)), int(rng.integers(2, 8))
    thickness = int(rng.integers(1, max(2, pitch // 2 + 1)))
    side = cells * pitch + thickness
    y, x = np.mgrid[0:side, 0:side]
    lines = (y % pitch < thickness) | (x % pitch < thickness)
    if rng.random() < 0.5:
        picture = np.where(lines, 0.0, 255.0)
        words = "graph paper"
    else:
        shades = rng.choice([0.0, 255.0, 128.0], (cells + 1, cells + 1))
        picture = np.where(lines, 200.0, shades[y // pitch, x // pitch])
        words = "tiles"
    return Drawing(picture.astype(np.float32), 1.0, f"{words} {cells} cells of {pitch}, lines {thickness}")


# Data Matrix sizes without inner finders (and 32x32 with none drawn): squares, rectangles, extensions.
DM_SHAPES = [(10, 10), (12, 12), (14, 14), (16, 16), (18, 18), (20, 20), (22, 22), (24, 24), (26, 26), (32, 32),
             (8, 18), (8, 32), (12, 26), (12, 36), (16, 36), (16, 48), (8, 48), (12, 48), (20, 36), (20, 44),
             (24, 48), (26, 40), (26, 48)]


def l_border(rng):
    """Random modules in a solid L (two dark sides), with the other two sides random, alternating
    (a true timing pattern) or alternating in pairs."""
    rows, cols = DM_SHAPES[int(rng.integers(len(DM_SHAPES)))] if rng.random() < 0.7 else \
        (int(rng.integers(8, 40)), int(rng.integers(8, 40)))
    grid = rng.random((rows, cols)) < 0.5
    grid[:, 0] = True
    grid[rows - 1, :] = True
    timing = ("random", "alternating", "pairs")[int(rng.integers(3))]
    if timing != "random":
        period = 1 if timing == "alternating" else 2
        grid[0, :] = (np.arange(cols) // period) % 2 == 0
        grid[:, cols - 1] = (np.arange(rows)[::-1] // period) % 2 == 0
        grid[rows - 1, cols - 1] = True
    quiet = _quiet(rng)
    return Drawing(_modules(grid, quiet), 1.0, f"L border {rows}x{cols}, other sides {timing}, quiet {quiet}")


def bullseye_in_random(rng):
    """An Aztec-like bullseye (compact or full, with or without orientation corners) amid random
    modules."""
    full = rng.random() < 0.5
    rings = 7 if full else 5
    side = int(rng.integers(2 * rings + 4, 60)) | 1
    grid = rng.random((side, side)) < 0.5
    middle = side // 2
    y, x = np.mgrid[0:side, 0:side] - middle
    ring = np.maximum(abs(y), abs(x))
    inside = ring < rings - 1
    grid[inside] = ring[inside] % 2 == 0
    if rng.random() < 0.5:
        # The orientation corners around the bullseye: 3, 2, 1 and 0 dark modules of the corners.
        r = rings - 1
        marks = {(-r, -r): True, (-r, -r + 1): True, (-r + 1, -r): True, (-r, r): True, (-r + 1, r): True,
                 (r, r): False, (r, -r): False, (r - 1, r): True}
        for (dy, dx), dark in marks.items():
            grid[middle + dy, middle + dx] = dark
    quiet = _quiet(rng)
    words = f"{'full' if full else 'compact'} bullseye in random modules {side}x{side}, quiet {quiet}"
    return Drawing(_modules(grid, quiet), 1.0, words)


TEXTURES = [checkerboard, random_modules, concentric_squares, concentric_rings, bar_stripes, text_page, halftone,
            grid_lines, l_border, bullseye_in_random]
