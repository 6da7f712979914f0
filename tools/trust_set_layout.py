"""Where each codeword of a symbol sits: module positions per codeword, and the fixed structure.

Works on module grids (2-D bool arrays, True = dark, one element per module; PDF417 grids have one
element per module column and per symbol row). Everything is derived from the symbol's geometry, so
damage can be aimed at chosen codewords and the finder structure can be kept while the rest changes.
"""

from dataclasses import dataclass, field

import numpy as np


@dataclass
class Layout:
    """Codeword positions of one symbol, grouped into the blocks the correction works on."""

    # cells[k] = list of (row, column) modules of codeword k (stream order).
    cells: list
    # blocks[b] = (codeword indices of block b, check codewords in block b)
    blocks: list
    # Modules that belong to no codeword: finders, timing, mode message, indicators (True = fixed).
    fixed: np.ndarray = field(default=None)

    def capacity(self, block):
        """Errors the block's Reed-Solomon code corrects."""
        return self.blocks[block][1] // 2


# ---- Data Matrix ---------------------------------------------------------------------------------

# rows, columns, region rows, region columns (data modules of one region), data codewords,
# check codewords, interleaved blocks.
DATA_MATRIX_SIZES = {
    (10, 10): (8, 8, 3, 5, 1),
    (12, 12): (10, 10, 5, 7, 1),
    (14, 14): (12, 12, 8, 10, 1),
    (16, 16): (14, 14, 12, 12, 1),
    (18, 18): (16, 16, 18, 14, 1),
    (20, 20): (18, 18, 22, 18, 1),
    (22, 22): (20, 20, 30, 20, 1),
    (24, 24): (22, 22, 36, 24, 1),
    (26, 26): (24, 24, 44, 28, 1),
    (32, 32): (14, 14, 62, 36, 1),
    (36, 36): (16, 16, 86, 42, 1),
    (40, 40): (18, 18, 114, 48, 1),
    (44, 44): (20, 20, 144, 56, 1),
    (48, 48): (22, 22, 174, 68, 1),
    (52, 52): (24, 24, 204, 84, 2),
    (64, 64): (14, 14, 280, 112, 2),
    (8, 18): (6, 16, 5, 7, 1),
    (8, 32): (6, 14, 10, 11, 1),
    (12, 26): (10, 24, 16, 14, 1),
    (12, 36): (10, 16, 22, 18, 1),
    (16, 36): (14, 16, 32, 24, 1),
    (16, 48): (14, 22, 49, 28, 1),
    # Rectangular extension sizes.
    (8, 48): (6, 22, 18, 15, 1),
    (8, 64): (6, 14, 24, 18, 1),
    (12, 64): (10, 14, 43, 27, 1),
    (16, 64): (14, 14, 62, 36, 1),
    (20, 36): (18, 16, 44, 28, 1),
}


def _data_matrix_placement(nrow, ncol):
    """Mapping-matrix position of every bit: place[r][c] = (codeword, bit 0..7, MSB first) or None.
    The diagonal placement with its four corner shapes; unset corner modules stay None."""
    place = [[None] * ncol for _ in range(nrow)]

    def module(r, c, cw, bit):
        if r < 0:
            r += nrow
            c += 4 - ((nrow + 4) % 8)
        if c < 0:
            c += ncol
            r += 4 - ((ncol + 4) % 8)
        place[r][c] = (cw, bit)

    def utah(r, c, cw):
        for bit, (dr, dc) in enumerate([(-2, -2), (-2, -1), (-1, -2), (-1, -1), (-1, 0), (0, -2), (0, -1), (0, 0)]):
            module(r + dr, c + dc, cw, bit)

    def corner(cw, spots):
        for bit, (r, c) in enumerate(spots):
            module(r, c, cw, bit)

    n, m = nrow, ncol
    corners = {
        1: [(n - 1, 0), (n - 1, 1), (n - 1, 2), (0, m - 2), (0, m - 1), (1, m - 1), (2, m - 1), (3, m - 1)],
        2: [(n - 3, 0), (n - 2, 0), (n - 1, 0), (0, m - 4), (0, m - 3), (0, m - 2), (0, m - 1), (1, m - 1)],
        3: [(n - 3, 0), (n - 2, 0), (n - 1, 0), (0, m - 2), (0, m - 1), (1, m - 1), (2, m - 1), (3, m - 1)],
        4: [(n - 1, 0), (n - 1, m - 1), (0, m - 3), (0, m - 2), (0, m - 1), (1, m - 3), (1, m - 2), (1, m - 1)],
    }
    cw, row, col = 0, 4, 0
    while True:
        if row == n and col == 0:
            corner(cw, corners[1])
            cw += 1
        if row == n - 2 and col == 0 and m % 4:
            corner(cw, corners[2])
            cw += 1
        if row == n - 2 and col == 0 and m % 8 == 4:
            corner(cw, corners[3])
            cw += 1
        if row == n + 4 and col == 2 and m % 8 == 0:
            corner(cw, corners[4])
            cw += 1
        while True:  # up and to the right
            if 0 <= row < n and 0 <= col < m and place[row][col] is None:
                utah(row, col, cw)
                cw += 1
            row -= 2
            col += 2
            if not (row >= 0 and col < m):
                break
        row += 1
        col += 3
        while True:  # down and to the left
            if 0 <= row < n and 0 <= col < m and place[row][col] is None:
                utah(row, col, cw)
                cw += 1
            row += 2
            col -= 2
            if not (row < n and col >= 0):
                break
        row += 3
        col += 1
        if not (row < n or col < m):
            break
    return place, cw


def data_matrix_layout(rows, cols):
    region_rows, region_cols, data, check, blocks = DATA_MATRIX_SIZES[(rows, cols)]
    vertical, horizontal = rows // (region_rows + 2), cols // (region_cols + 2)
    nrow, ncol = vertical * region_rows, horizontal * region_cols
    place, count = _data_matrix_placement(nrow, ncol)
    total = data + check
    assert count == total, (rows, cols, count, total)
    cells = [[None] * 8 for _ in range(total)]
    fixed = np.ones((rows, cols), bool)
    for r in range(nrow):
        for c in range(ncol):
            sr = 1 + (r // region_rows) * (region_rows + 2) + r % region_rows
            sc = 1 + (c // region_cols) * (region_cols + 2) + c % region_cols
            if place[r][c] is not None:
                k, bit = place[r][c]
                cells[k][bit] = (sr, sc)
                fixed[sr, sc] = False
    # Blocks interleave codeword by codeword, data and check alike.
    groups = [([k for k in range(total) if k % blocks == b], check // blocks) for b in range(blocks)]
    return Layout(cells=[[p for p in cw if p is not None] for cw in cells], blocks=groups, fixed=fixed)


# ---- Aztec ---------------------------------------------------------------------------------------


def aztec_codeword_bits(layers):
    if layers <= 2:
        return 6
    if layers <= 8:
        return 8
    if layers <= 22:
        return 10
    return 12


def aztec_geometry(size, compact=None):
    """(compact, layers) from the side length; compact and full symbols share sizes 19 to 27, so
    there `compact` must be given (see aztec_is_compact)."""
    if compact is None and size in (19, 23, 27):
        raise ValueError(f"an Aztec symbol of {size} modules may be compact or full")
    if compact is not False and (size - 11) % 4 == 0 and 15 <= size <= 27:
        return True, (size - 11) // 4
    for layers in range(1, 33):
        base = 14 + 4 * layers
        if base + 1 + 2 * ((base // 2 - 1) // 15) == size:
            return False, layers
    raise ValueError(f"no Aztec symbol is {size} modules wide")


def aztec_is_compact(grid):
    """A full symbol's bullseye has a dark ring 6 modules from the centre; a compact one has data there."""
    size = grid.shape[0]
    if size < 19:
        return True
    c = size // 2
    ring = np.concatenate([grid[c - 6, c - 6: c + 7], grid[c + 6, c - 6: c + 7], grid[c - 6: c + 7, c - 6],
                           grid[c - 6: c + 7, c + 6]])
    return not ring.all()


def _aztec_position_map(size, compact, layers):
    """Symbol coordinate of each base-grid coordinate (the grid without reference lines)."""
    if compact:
        return list(range(size))
    base = 14 + 4 * layers
    half, centre = base // 2, size // 2
    out = [0] * base
    for i in range(half):
        offset = i + i // 15  # a reference line every 16 modules from the centre
        out[half - i - 1] = centre - offset - 1
        out[half + i] = centre + offset + 1
    return out


def _aztec_layer_stream(size, compact, layers):
    """Module of each bit of the layers, in message order: outermost layer first, each layer's four
    sides in turn (left going down, bottom going right, right going up, top going left), two bits
    across the layer's width per step."""
    pos = _aztec_position_map(size, compact, layers)
    base = len(pos)
    stream = []
    for i in range(layers):
        run = (layers - i) * 4 + (9 if compact else 12)
        low, high = 2 * i, base - 1 - 2 * i
        sides = [[], [], [], []]
        for j in range(run):
            for k in range(2):
                sides[0].append((pos[low + j], pos[low + k]))
                sides[1].append((pos[high - k], pos[low + j]))
                sides[2].append((pos[high - j], pos[high - k]))
                sides[3].append((pos[low + k], pos[high - j]))
        for side in sides:
            stream.extend(side)
    return stream


def aztec_mode_ring(size, compact):
    """Modules of the mode message (or a rune's 28 bits) in reading order, clockwise from the top."""
    c = size // 2
    if compact:
        d, offsets = 5, list(range(-3, 4))
    else:
        d, offsets = 7, [o for o in range(-5, 6) if o != 0]
    ring = [(c - d, c + o) for o in offsets]
    ring += [(c + o, c + d) for o in offsets]
    ring += [(c + d, c - o) for o in offsets]
    ring += [(c - o, c - d) for o in offsets]
    return ring


def aztec_mode_message(grid):
    """(layers, data codewords) read from the mode message of an upright symbol."""
    size = grid.shape[0]
    compact, layers = aztec_geometry(size, aztec_is_compact(grid))
    bits = [int(grid[r, c]) for r, c in aztec_mode_ring(size, compact)]
    value = 0
    head = 8 if compact else 16
    for b in bits[:head]:
        value = value * 2 + b
    if compact:
        got_layers, data = (value >> 6) + 1, (value & 0x3F) + 1
    else:
        got_layers, data = (value >> 11) + 1, (value & 0x7FF) + 1
    if got_layers != layers:
        raise ValueError(f"mode message says {got_layers} layers, the size {layers}")
    return layers, data


def aztec_layout(grid):
    size = grid.shape[0]
    compact, layers = aztec_geometry(size, aztec_is_compact(grid))
    _, data = aztec_mode_message(grid)
    bits = aztec_codeword_bits(layers)
    stream = _aztec_layer_stream(size, compact, layers)
    total = len(stream) // bits
    skip = len(stream) % bits  # the leftover bits come first, outside every codeword
    cells = [stream[skip + k * bits: skip + (k + 1) * bits] for k in range(total)]
    fixed = np.ones(grid.shape, bool)
    for r, c in stream:
        fixed[r, c] = False
    return Layout(cells=cells, blocks=[(list(range(total)), total - data)], fixed=fixed)


def rune_layout(grid):
    """A rune: one byte and five check words, 4-bit words around the bullseye."""
    ring = aztec_mode_ring(grid.shape[0], True)
    cells = [ring[4 * k: 4 * k + 4] for k in range(7)]
    fixed = np.ones(grid.shape, bool)
    for r, c in ring:
        fixed[r, c] = False
    return Layout(cells=cells, blocks=[(list(range(7)), 5)], fixed=fixed)


# ---- PDF417 --------------------------------------------------------------------------------------


def pdf417_columns(width, compact):
    """Data columns from the width in modules."""
    rest = width - (17 + 17 + 1) if compact else width - (17 + 17 + 17 + 18)
    if rest <= 0 or rest % 17:
        raise ValueError(f"no PDF417 symbol is {width} modules wide")
    return rest // 17


def pdf417_layout(grid, compact, level):
    """grid has one row per symbol row. Codeword k sits at row k // columns, column k % columns."""
    rows, width = grid.shape
    columns = pdf417_columns(width, compact)
    cells = []
    for r in range(rows):
        for j in range(columns):
            x = 34 + 17 * j
            cells.append([(r, x + m) for m in range(17)])
    fixed = np.ones(grid.shape, bool)
    fixed[:, 34: 34 + 17 * columns] = False
    return Layout(cells=cells, blocks=[(list(range(len(cells))), 2 ** (level + 1))], fixed=fixed)
