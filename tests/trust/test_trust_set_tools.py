"""The trust set's own parts: codeword layouts, aimed damage and the comparison of outputs with the truth.

A layout that put a module in the wrong codeword or block would make "1x the capacity" mean more,
and the table would blame the decoders for the generator's fault; so the layouts are checked exactly
(each block read from a zint symbol through them is a Reed-Solomon codeword) and against an
independent reader (Debian's zxing-cpp) as a measuring stick.
"""

import pathlib
import sys

import numpy as np
import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

from trust_set_damage import beyond_capacity, flips, layout_of  # noqa: E402
from trust_set_layout import (DATA_MATRIX_SIZES, aztec_codeword_bits, aztec_geometry, aztec_is_compact,  # noqa: E402
                              data_matrix_layout)
from trust_set_render import draw  # noqa: E402
from trust_set_symbols import AZTEC, DATAMATRIX, KINDS, PDF417, make_symbol  # noqa: E402
from trust_set_truth import same_data  # noqa: E402

MATRIX_KINDS = [k for k in KINDS if k.symbology in (AZTEC, DATAMATRIX) and not k.rune]


@pytest.mark.parametrize("size", sorted(DATA_MATRIX_SIZES))
def test_data_matrix_layout_covers_the_data_regions_once(size):
    rows, cols = size
    region_rows, region_cols, data, check, _ = DATA_MATRIX_SIZES[size]
    layout = data_matrix_layout(rows, cols)
    assert len(layout.cells) == data + check
    modules = [p for cells in layout.cells for p in cells]
    assert all(len(cells) == 8 for cells in layout.cells)
    assert len(set(modules)) == len(modules)
    for r, c in modules:
        # Never on a finder or timing line: those are the first and last row and column of each region.
        assert r % (region_rows + 2) not in (0, region_rows + 1)
        assert c % (region_cols + 2) not in (0, region_cols + 1)
    assert not layout.fixed[tuple(np.array(modules).T)].any()


def _gf256_mul(a, b):
    product = 0
    while b:
        if b & 1:
            product ^= a
        a <<= 1
        if a & 0x100:
            a ^= 0x12D
        b >>= 1
    return product


DATA_MATRIX_KINDS = [k for k in KINDS if k.symbology == DATAMATRIX]


@pytest.mark.parametrize("kind", DATA_MATRIX_KINDS, ids=lambda k: k.label)
def test_data_matrix_blocks_of_a_clean_symbol_are_codewords(kind):
    """Every block the layout groups must be a Reed-Solomon codeword of its symbol (every syndrome 0):
    a wrong block count makes the damage and the chimera guard count against blocks the symbol does
    not have, and calls readable mixtures unreadable."""
    data, grid = make_symbol(kind, np.random.default_rng(3))
    layout = layout_of(kind, grid)
    values = [sum(int(grid[r, c]) << (7 - bit) for bit, (r, c) in enumerate(cells)) for cells in layout.cells]
    for block, (members, _) in enumerate(layout.blocks):
        check = DATA_MATRIX_SIZES[grid.shape][3] // len(layout.blocks)
        root = 1
        for _ in range(check):
            root = _gf256_mul(root, 2)
            syndrome = 0
            for k in members:
                syndrome = _gf256_mul(syndrome, root) ^ values[k]
            assert syndrome == 0, (kind.label, block)


def _flip(grid, layout, codewords, per_codeword, rng):
    grid = grid.copy()
    for k in codewords:
        cells = layout.cells[k]
        for j in rng.choice(len(cells), per_codeword, replace=False):
            r, c = cells[j]
            grid[r, c] = not grid[r, c]
    return grid


@pytest.mark.parametrize("kind", MATRIX_KINDS, ids=lambda k: f"{k.symbology} {k.label}")
def test_capacity_codewords_turned_over_whole_stay_readable(kind):
    """Every module of capacity codewords per block flipped: a grouping off by even one module
    damages more codewords than the block corrects, and the measuring stick could not read it."""
    zxingcpp = pytest.importorskip("zxingcpp")
    formats = zxingcpp.BarcodeFormat.Aztec if kind.symbology == AZTEC else zxingcpp.BarcodeFormat.DataMatrix
    rng = np.random.default_rng(7)

    def stick_reads(grid, data):
        image, _ = draw(grid, np.random.default_rng(1), kind.symbology, turn_share=0)
        found = zxingcpp.read_barcodes(image, formats=formats)
        return bool(found) and found[0].bytes == data

    for _ in range(2):
        # Only symbols the stick reads undamaged (it misreads some long Aztec messages).
        data, grid = next(s for s in (make_symbol(kind, rng) for _ in range(10)) if stick_reads(s[1], s[0]))
        layout = layout_of(kind, grid)
        for block, (members, _) in enumerate(layout.blocks):
            chosen = rng.choice(members, layout.capacity(block), replace=False)
            grid = _flip(grid, layout, chosen, len(layout.cells[members[0]]), rng)
        assert stick_reads(grid, data)


def _field(bits, polynomial):
    """exp and log tables of GF(2^bits)."""
    size = 1 << bits
    exp, log, x = [0] * (2 * size), [0] * size, 1
    for i in range(size - 1):
        exp[i], log[x] = x, i
        x <<= 1
        if x & size:
            x ^= polynomial
    for i in range(size - 1, 2 * size):
        exp[i] = exp[i - (size - 1)]
    return exp, log, size - 1


FIELDS = {6: _field(6, 0x43), 8: _field(8, 0x12D), 10: _field(10, 0x409), 12: _field(12, 0x1069)}


def _is_codeword(values, check, field):
    """All syndromes (the block's value at alpha^1 .. alpha^check) are zero."""
    exp, log, order = field
    for j in range(1, check + 1):
        s = 0
        for v in values:
            s = (exp[(log[s] + j) % order] if s else 0) ^ v
        if s:
            return False
    return True


@pytest.mark.parametrize("kind", MATRIX_KINDS, ids=lambda k: f"{k.symbology} {k.label}")
def test_layout_blocks_of_zint_symbols_are_reed_solomon_codewords(kind):
    """Exact: every bit in its codeword, every codeword in its block, the block sizes right."""
    rng = np.random.default_rng(11)
    for _ in range(3):
        _, grid = make_symbol(kind, rng)
        layout = layout_of(kind, grid)
        if kind.symbology == DATAMATRIX:
            bits = 8
        else:
            bits = aztec_codeword_bits(aztec_geometry(grid.shape[0], aztec_is_compact(grid))[1])
        values = [int("".join("1" if grid[r, c] else "0" for r, c in cells), 2) for cells in layout.cells]
        for members, check in layout.blocks:
            assert _is_codeword([values[k] for k in members], check, FIELDS[bits])


PATTERNS = pathlib.Path(__file__).resolve().parents[3] / "shared" / "pdf417-codeword-patterns.txt"


@pytest.mark.parametrize("kind", [k for k in KINDS if k.symbology == PDF417], ids=lambda k: k.label)
def test_pdf417_layout_reads_reed_solomon_codewords(kind):
    """Every data column's 17 modules are one codeword of the row's cluster, and all of them together
    a codeword of the level's code (over the integers modulo 929, roots 3^1 .. 3^check)."""
    if not PATTERNS.exists():
        pytest.skip(f"{PATTERNS} not found")
    patterns = {}
    for line in PATTERNS.read_text().splitlines():
        if line.startswith("#"):
            continue
        cluster, value, *widths = (int(v) for v in line.split())
        modules = tuple(m for i, w in enumerate(widths) for m in [i % 2 == 0] * w)
        patterns[(cluster, modules)] = value
    rng = np.random.default_rng(2)
    for _ in range(3):
        _, grid = make_symbol(kind, rng)
        layout = layout_of(kind, grid)
        values = [patterns.get((cells[0][0] % 3 * 3, tuple(bool(grid[r, c]) for r, c in cells)))
                  for cells in layout.cells]
        assert None not in values
        n, check = len(values), layout.blocks[0][1]
        for i in range(1, check + 1):
            assert sum(v * pow(3, i * (n - 1 - j), 929) for j, v in enumerate(values)) % 929 == 0


@pytest.mark.parametrize("label", ["10x10", "8x18", "compact L1", "full L2", "L1 c2", "rune"])
def test_capacity_guard_and_flips_count_codewords(label):
    kind = next(k for k in KINDS if k.label == label)
    rng = np.random.default_rng(3)
    _, grid = make_symbol(kind, rng)
    layout = layout_of(kind, grid)
    members, _ = layout.blocks[0]
    t = layout.capacity(0)
    assert not beyond_capacity(kind, grid, grid)
    assert not beyond_capacity(kind, _flip(grid, layout, members[:t], 1, rng), grid)
    assert beyond_capacity(kind, _flip(grid, layout, members[: t + 1], 1, rng), grid)
    # flips(2.0) damages exactly 2t distinct codewords of the block.
    damaged, _ = flips(2.0)(kind, np.random.default_rng(3))
    changed = sum(any(damaged[r, c] != grid[r, c] for r, c in layout.cells[k]) for k in members)
    assert changed == min(len(members), 2 * t)


@pytest.mark.parametrize("output, data, same", [
    (b"Plain text", b"Plain text", True),
    (b"C3A9", b"\xc3\xa9", True),
    (b"c3a9", b"\xc3\xa9", False),
    (b"Number $$$ 0123$$$\r", b"0123", True),
    (b"Number $$$ 0124$$$\r", b"0123", False),
    (b"abC3Number $$$ 12$$$\r\nxy", b"ab\xc312xy", True),
    (b"ab", b"abc", False),
    (b"abcd", b"abc", False),
    (b"", b"a", False),
])
def test_pdf417_output_conventions(output, data, same):
    assert same_data(PDF417, output, data) is same


def test_matrix_symbologies_compare_bytes_exactly():
    assert same_data(DATAMATRIX, b"\xc3\xa9", b"\xc3\xa9")
    assert not same_data(AZTEC, b"C3A9", b"\xc3\xa9")


def test_chimera_guard_wants_one_block_beyond_both_symbols():
    """With interleaved blocks, block 0 taken whole from the second symbol leaves every block within
    reach of one of the two: a reader may read that mixture, so it is no chimera."""
    kind = next(k for k in KINDS if k.label == "64x64")
    rng = np.random.default_rng(5)
    a = make_symbol(kind, rng, data=bytes(rng.integers(65, 91, 250, dtype=np.uint8)))[1]
    b = make_symbol(kind, rng, data=bytes(rng.integers(65, 91, 250, dtype=np.uint8)))[1]
    layout = layout_of(kind, a)
    members, _ = layout.blocks[0]

    def taking(codewords):
        grid = a.copy()
        for k in codewords:
            for r, c in layout.cells[k]:
                grid[r, c] = b[r, c]
        return grid

    whole = taking(members)
    assert beyond_capacity(kind, whole, a) and not beyond_capacity(kind, whole, a, b)
    assert beyond_capacity(kind, taking(members[: len(members) // 2]), a, b)


def test_pictures_are_the_same_for_the_same_seed_and_number():
    """A wrong text is reported by its seed and number; redrawing them must give the same picture."""
    import camera_sim
    import trust_set

    for index in range(0, 16):  # every damage of the first two sizes
        first, second = trust_set.picture(3, index), trust_set.picture(3, index)
        assert np.array_equal(first[2], second[2]) and first[3] == second[3]
    for index, (effect, symbology) in enumerate(camera_sim.plan(1)):
        if effect == "clutter":
            continue
        first = camera_sim.picture(3, index, effect, symbology, [])
        second = camera_sim.picture(3, index, effect, symbology, [])
        assert np.array_equal(first[0], second[0]) and first[1] == second[1]


def test_a_chimera_may_give_either_half_and_nothing_else():
    import trust_set
    from trust_set_damage import Halves

    halves = Halves((b"left", b"right"))
    cases = [(None, halves, "nothing"), (b"left", halves, "read"), (b"right", halves, "read"),
             (b"lefty", halves, "wrong"), (b"left", None, "wrong"), (b"left", b"left", "read")]
    for got, truth, expected in cases:
        assert trust_set.outcome(DATAMATRIX, got, truth) == expected, (got, truth)
