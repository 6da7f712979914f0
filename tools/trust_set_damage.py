"""Module-level damage of symbols, each kind with the text a reader may return for it.

Every function takes (kind, rng) and returns (grid, truth): truth is the undamaged symbol's bytes,
None where no text may be read at all (random interiors), or for a chimera the Halves it is made of.
"""

import numpy as np

from trust_set_layout import aztec_layout, data_matrix_layout, pdf417_columns, pdf417_layout, rune_layout
from trust_set_symbols import AZTEC, DATAMATRIX, PDF417, make_symbol


def layout_of(kind, grid):
    if kind.rune:
        return rune_layout(grid)
    if kind.symbology == AZTEC:
        return aztec_layout(grid)
    if kind.symbology == DATAMATRIX:
        return data_matrix_layout(*grid.shape)
    return pdf417_layout(grid, kind.compact, kind.level)


def clean(kind, rng):
    data, grid = make_symbol(kind, rng)
    return grid, data


def flips(factor):
    """Modules flipped in factor x capacity distinct codewords of every block (1 to 3 modules each)."""

    def damage(kind, rng):
        data, grid = make_symbol(kind, rng)
        layout = layout_of(kind, grid)
        grid = grid.copy()
        for block, (members, _) in enumerate(layout.blocks):
            count = min(len(members), max(1, int(factor * layout.capacity(block) + 0.5)))
            for k in rng.choice(members, count, replace=False):
                cells = layout.cells[k]
                for j in rng.choice(len(cells), int(rng.integers(1, min(3, len(cells)) + 1)), replace=False):
                    r, c = cells[j]
                    grid[r, c] = not grid[r, c]
        return grid, data

    return damage


def rows_overwritten(kind, rng):
    """One to a few whole module rows (PDF417: symbol rows) replaced by random, dark or light modules."""
    data, grid = make_symbol(kind, rng)
    grid = grid.copy()
    height, width = grid.shape
    count = int(rng.integers(1, max(1, height // 6) + 1))
    fill = int(rng.integers(3))
    for r in rng.choice(height, count, replace=False):
        grid[r] = rng.random(width) < 0.5 if fill == 0 else (fill == 1)
    return grid, data


def random_interior(kind, rng):
    """A true symbol's fixed structure (finders, timing, bullseye, mode message, reference grid,
    start/stop and row indicators) around random codeword modules."""
    _, grid = make_symbol(kind, rng)
    layout = layout_of(kind, grid)
    grid = grid.copy()
    if kind.symbology == PDF417:
        # Random codewords drawn from real symbols of the row's cluster, so that every one is valid.
        pool = pdf417_patterns(rng)
        for k, cells in enumerate(layout.cells):
            row = cells[0][0]
            patterns = pool[row % 3]
            pattern = patterns[int(rng.integers(len(patterns)))]
            for (r, c), dark in zip(cells, pattern):
                grid[r, c] = dark
    else:
        free = ~layout.fixed
        grid[free] = rng.random(int(free.sum())) < 0.5
    return grid, None


class Halves(tuple):
    """The texts of the two symbols a chimera is made of. Each half is printed in the picture, and a
    module read otherwise than drawn can bring a block that lies one codeword past its correction
    back within it: a reading of either text is what the picture shows, any other text is wrong."""


def chimera(kind, rng):
    """The left half of one symbol and the right half of another of the same size, kept only when a
    block is beyond correction towards both of them (symbols with the same pad codewords can differ
    in so few codewords that the foreign half is within the capacity)."""
    for attempt in range(60):
        data_a, left = make_symbol(kind, rng)
        rows = left.shape[0] if kind.symbology == PDF417 else None
        # The first one's bytes shuffled keep its length and character classes, so mostly its size.
        shuffled = attempt % 2 == 0 and len(set(data_a)) > 1
        data_b = rng.permutation(np.frombuffer(data_a, np.uint8)).tobytes() if shuffled else None
        data_b, right = make_symbol(kind, rng, rows, data_b)
        if data_b == data_a or right.shape != left.shape:
            continue
        grid = left.copy()
        half = _middle(kind, grid)
        grid[:, half:] = right[:, half:]
        if beyond_capacity(kind, grid, left, right):
            return grid, Halves((data_a, data_b))
    raise RuntimeError(f"no chimera of {kind.label} beyond correction")


def _middle(kind, grid):
    """Where the right half starts: the middle column, or for PDF417 the middle of the data columns
    (the picture's middle can leave all data to one side)."""
    if kind.symbology != PDF417:
        return grid.shape[1] // 2
    columns = pdf417_columns(grid.shape[1], kind.compact)
    return 34 + (17 * (columns // 2) if columns > 1 else 8)


def beyond_capacity(kind, grid, *symbols):
    """True when one block has more codewords changed in `grid` than it corrects, against every one of
    `symbols`. One block for all of them: with interleaved blocks, a picture whose every block lies
    within reach of one symbol or the other reads as a message that holds in every block."""
    layouts = [layout_of(kind, symbol) for symbol in symbols]
    for block, (members, _) in enumerate(layouts[0].blocks):
        if all(_changed(grid, symbol, layout, block) > layout.capacity(block)
               for symbol, layout in zip(symbols, layouts)):
            return True
    return False


def _changed(grid, symbol, layout, block):
    members, _ = layout.blocks[block]
    return sum(any(grid[r, c] != symbol[r, c] for r, c in layout.cells[k]) for k in members)


_PATTERN_POOL = None


def pdf417_patterns(rng):
    """Codeword patterns per cluster (row mod 3), gathered once per process from random symbols."""
    global _PATTERN_POOL
    if _PATTERN_POOL is None:
        from trust_set_symbols import Kind

        wide = Kind(PDF417, "pool", ("-b", "55", "--secure=5", "--cols=8"), 300)
        pool = {0: set(), 1: set(), 2: set()}
        local = np.random.default_rng(12345)
        for _ in range(8):
            _, grid = make_symbol(wide, local)
            layout = pdf417_layout(grid, False, 5)
            for cells in layout.cells:
                r = cells[0][0]
                pool[r % 3].add(tuple(bool(grid[y, x]) for y, x in cells))
        _PATTERN_POOL = {k: sorted(v) for k, v in pool.items()}
    return _PATTERN_POOL


DAMAGES = {
    "clean": clean,
    "flips 1x": flips(1.0),
    "flips 1.5x": flips(1.5),
    "flips 2x": flips(2.0),
    "flips 3x": flips(3.0),
    "rows": rows_overwritten,
    "random": random_interior,
    "chimera": chimera,
}
