#!/usr/bin/python3
"""Invariance of reading: what is read upright is read turned, mirrored, scaled, in a large picture
and beside other symbols.

    /usr/bin/python3 tests/invariance/invariance.py --python BUILD/python [--floors FILE | --target 99]

Pictures: the core tier of ../shared/corpus and the photos of ../shared/photos that the build reads
upright (in-process, plexore.read_barcode). Each property is checked on each of them (seeded random
angles, places and neighbours); the pass rate of every property and symbology is printed with its
exceptions, and asserted against the floor of the floors file (the rate the reader reached when the
floor was set), or against --target for every property. Closing line "N passed, N failed" over
those checks; exit 1 on a failed check, 77 when ../shared is missing.
"""

import argparse
import collections
import csv
import math
import multiprocessing
import os
import pathlib
import sys
import time

import cv2
import numpy as np

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

from camera_sim_effects import finish, raster  # noqa: E402
from trust_set_symbols import KINDS, make_symbol  # noqa: E402

SHARED = ROOT.parent / "shared"
MODES = {"-a": "aztec", "-d": "datamatrix", "-p": "pdf417"}
SYMBOLOGIES = list(MODES.values())
PROPERTIES = ["turn 90", "turn 180", "turn 270", "mirror", "turn 15-75", "scale x2", "scale x4", "scale x0.5",
              "in 1920x1080", "in 4000x3000", "beside aztec", "beside datamatrix", "beside pdf417"]
# Scaled-up pictures above this many pixels are left out (not applicable).
MOST_PIXELS = 20_000_000
NEIGHBOUR_KINDS = {s: [k for k in KINDS if k.symbology == s and not k.rune and k.room <= 60] for s in SYMBOLOGIES}


def corpus_items():
    """(name, path, symbology, module px or None) of the core tier."""
    items = []
    with open(SHARED / "corpus" / "manifest.tsv") as manifest:
        for row in csv.DictReader(manifest, delimiter="\t"):
            notes = dict(part.split("=", 1) for part in row["notes"].split("; ") if "=" in part)
            if notes.get("tier") != "core" or notes.get("expect") != "decode":
                continue
            module = float(notes["mod"]) if "mod" in notes else None
            items.append(("corpus/" + row["file"], SHARED / "corpus" / row["file"], MODES[row["mode"]], module))
    return items


def photo_items():
    items = []
    with open(SHARED / "photos" / "manifest.tsv") as manifest:
        for row in csv.DictReader(manifest, delimiter="\t"):
            if row["expected_hex"] == "-":
                continue
            items.append(("photos/" + row["file"], SHARED / "photos" / row["file"], MODES[row["mode"]], None))
    return items


_plexore = None


def _init(python_dir):
    global _plexore
    if python_dir:
        sys.path.insert(0, python_dir)
    import plexore

    _plexore = plexore


def read(image, symbology):
    result = _plexore.read_barcode(image, symbology)
    return None if result is None else result


def module_size(image, result, given):
    """Pixels per module: the manifest's, else from the symbol's corners and size, else (PDF417
    without corners) the lower quartile of the run lengths along the middle rows."""
    if given:
        return given
    corners = result.position
    if corners and result.columns:
        p = np.array(corners, np.float64)
        top, left = np.linalg.norm(p[1] - p[0]), np.linalg.norm(p[3] - p[0])
        if result.symbology == _plexore.Symbology.Pdf417:
            # Columns of 17 modules: the data columns, the row indicators and start pattern, and the
            # stop pattern (18) or a compact symbol's end bar (1); a row is several modules high.
            across = 17 * (result.columns + (2 if result.compact else 4)) + 1
            return top / across
        return min(top / result.columns, left / max(1, result.rows))
    grey = cv2.cvtColor(image, cv2.COLOR_BGR2GRAY)
    _, binary = cv2.threshold(grey, 0, 1, cv2.THRESH_BINARY + cv2.THRESH_OTSU)
    runs = []
    for y in range(grey.shape[0] * 2 // 5, grey.shape[0] * 3 // 5, 3):
        edges = np.flatnonzero(np.diff(binary[y].astype(np.int8))) + 1
        runs.extend(np.diff(edges).tolist())
    return float(np.percentile(runs, 25)) if runs else 1.0


def border_colour(image):
    edge = np.concatenate([image[0], image[-1], image[:, 0], image[:, -1]])
    return tuple(int(v) for v in np.median(edge, axis=0))


def turned(image, angle):
    h, w = image.shape[:2]
    side = int(math.ceil(math.hypot(w, h))) + 8
    matrix = cv2.getRotationMatrix2D((w / 2, h / 2), angle, 1.0)
    matrix[0, 2] += (side - w) / 2
    matrix[1, 2] += (side - h) / 2
    return cv2.warpAffine(image, matrix, (side, side), flags=cv2.INTER_LINEAR, borderMode=cv2.BORDER_CONSTANT,
                          borderValue=border_colour(image))


def frame_canvas(width, height, rng):
    frames = sorted((SHARED / "frames").glob("nosymbol-*.png"))
    frame = cv2.imread(str(frames[int(rng.integers(len(frames)))]))
    return cv2.resize(frame, (width, height), interpolation=cv2.INTER_LINEAR)


def pasted(image, module, width, height, rng):
    """The picture at a random place of a frame scaled to width x height; scaled down first when it
    does not fit, None when its modules would then be under 2 px."""
    h, w = image.shape[:2]
    fit = min(1.0, 0.9 * width / w, 0.9 * height / h)
    if fit < 1.0:
        if module * fit < 2:
            return None
        image = cv2.resize(image, None, fx=fit, fy=fit, interpolation=cv2.INTER_AREA)
        h, w = image.shape[:2]
    canvas = frame_canvas(width, height, rng)
    y, x = int(rng.integers(0, height - h + 1)), int(rng.integers(0, width - w + 1))
    canvas[y: y + h, x: x + w] = image
    return canvas


def beside(image, module, symbology, rng):
    """The picture with a symbol of `symbology` 2 to 20 of its modules away, on the picture's own
    background, to the left, right, top or bottom."""
    kinds = NEIGHBOUR_KINDS[symbology]
    _, grid = make_symbol(kinds[int(rng.integers(len(kinds)))], rng)
    other = finish(raster(grid, symbology, max(2.0, module), quiet=0))
    other = cv2.cvtColor(other, cv2.COLOR_GRAY2BGR)
    gap = int(round(module * float(rng.uniform(2, 20))))
    side = int(rng.integers(4))
    if side >= 2:  # above or below: work on the transposed pictures
        image, other = image.transpose(1, 0, 2), other.transpose(1, 0, 2)
    h = max(image.shape[0], other.shape[0])
    w = image.shape[1] + gap + other.shape[1]
    canvas = np.empty((h, w, 3), np.uint8)
    canvas[:] = border_colour(image)
    first, second = (image, other) if side % 2 == 0 else (other, image)
    y1, y2 = int(rng.integers(0, h - first.shape[0] + 1)), int(rng.integers(0, h - second.shape[0] + 1))
    canvas[y1: y1 + first.shape[0], : first.shape[1]] = first
    canvas[y2: y2 + second.shape[0], first.shape[1] + gap:] = second
    return canvas.transpose(1, 0, 2).copy() if side >= 2 else canvas


def variant(prop, image, module, rng):
    """The picture changed as `prop` says, or None where the property does not apply to it."""
    if prop.startswith("turn ") and prop != "turn 15-75":
        turns = {"turn 90": cv2.ROTATE_90_CLOCKWISE, "turn 180": cv2.ROTATE_180,
                 "turn 270": cv2.ROTATE_90_COUNTERCLOCKWISE}
        return cv2.rotate(image, turns[prop])
    if prop == "mirror":
        return image[:, ::-1].copy()
    if prop == "turn 15-75":
        return turned(image, float(rng.uniform(15, 75)))
    if prop.startswith("scale"):
        factor = {"scale x2": 2.0, "scale x4": 4.0, "scale x0.5": 0.5}[prop]
        h, w = image.shape[:2]
        if (factor < 1 and module * factor < 2) or h * w * factor * factor > MOST_PIXELS:
            return None
        return cv2.resize(image, None, fx=factor, fy=factor,
                          interpolation=cv2.INTER_AREA if factor < 1 else cv2.INTER_LINEAR)
    if prop.startswith("in "):
        width, height = (int(v) for v in prop[3:].split("x"))
        return pasted(image, module, width, height, rng)
    raise ValueError(prop)


def upright(task):
    index, (name, path, symbology, given) = task
    image = cv2.imread(str(path), cv2.IMREAD_COLOR)
    if image is None:
        return index, None, None
    result = read(image, symbology)
    if result is None:
        return index, None, None
    return index, bytes(result.bytes), module_size(image, result, given)


def check(task):
    seed, index, (name, path, symbology, _), text, module, prop = task
    rng = np.random.default_rng([seed, index, PROPERTIES.index(prop)])
    image = cv2.imread(str(path), cv2.IMREAD_COLOR)
    if prop.startswith("beside "):
        other = prop.split()[1]
        changed = None if other == symbology else beside(image, module, other, rng)
    else:
        changed = variant(prop, image, module, rng)
    if changed is None:
        return index, prop, "n/a"
    result = read(changed, symbology)
    if result is None:
        return index, prop, "nothing"
    return index, prop, "read" if bytes(result.bytes) == text else "wrong text"


def load_floors(path):
    floors = {}
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                prop, symbology, floor = line.rsplit("\t", 2)
                floors[(prop, symbology)] = float(floor)
    return floors


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--python", help="folder holding the plexore package (BUILD/python)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--sample", type=int, default=0, help="at most this many pictures per symbology (0: all)")
    parser.add_argument("--floors", default=str(pathlib.Path(__file__).with_name("floors.tsv")))
    parser.add_argument("--target", type=float, help="assert this rate (per cent) for every property instead")
    parser.add_argument("--write-floors", help="write today's rates as a floors file here")
    args = parser.parse_args()

    if not (SHARED / "corpus" / "manifest.tsv").exists() or not (SHARED / "photos" / "manifest.tsv").exists():
        print(f"skipped: {SHARED} (corpus, photos, frames) not found")
        return 77
    items = corpus_items() + photo_items()
    if args.sample:
        rng = np.random.default_rng(args.seed)
        keep = []
        for symbology in SYMBOLOGIES:
            mine = [i for i in items if i[2] == symbology]
            keep += [mine[j] for j in sorted(rng.permutation(len(mine))[: args.sample])]
        items = keep

    started = time.monotonic()
    with multiprocessing.Pool(max(1, args.jobs), initializer=_init, initargs=(args.python,)) as pool:
        first = {i: (text, module) for i, text, module in pool.imap_unordered(upright, enumerate(items))}
        readable = [i for i in range(len(items)) if first[i][0] is not None]
        tasks = [(args.seed, i, items[i], first[i][0], first[i][1], prop) for i in readable for prop in PROPERTIES]
        outcomes = list(pool.imap_unordered(check, tasks, chunksize=2))
    print(f"invariance: {len(readable)} of {len(items)} pictures read upright, {len(tasks)} checks, "
          f"{time.monotonic() - started:.0f} s on {args.jobs} processes\n")

    tally = collections.defaultdict(collections.Counter)
    exceptions = collections.defaultdict(list)
    for index, prop, outcome in outcomes:
        symbology = items[index][2]
        tally[(prop, symbology)][outcome] += 1
        if outcome in ("nothing", "wrong text"):
            exceptions[(prop, symbology)].append(f"{items[index][0]} ({outcome})")

    floors = {} if args.target is not None else load_floors(args.floors)
    passed = failed = 0
    measured = []
    print(f"{'property':<19}{'symbology':<12}{'read':>6}{'of':>5}{'rate':>8}{'wrong':>7}{'assert':>8}  result")
    for prop in PROPERTIES:
        for symbology in SYMBOLOGIES:
            counts = tally.get((prop, symbology))
            applicable = sum(counts.values()) - counts["n/a"] if counts else 0
            if not applicable:
                continue
            rate = 100.0 * counts["read"] / applicable
            measured.append((prop, symbology, math.floor(rate * 10) / 10))
            want = args.target if args.target is not None else floors.get((prop, symbology), 0.0)
            # A wrong text fails the property whatever its rate: a misread is worse than a miss.
            ok = rate >= want and counts["wrong text"] == 0
            passed += ok
            failed += not ok
            print(f"{prop:<19}{symbology:<12}{counts['read']:>6}{applicable:>5}{rate:>7.1f}%{counts['wrong text']:>7}"
                  f"{want:>7.1f}%  {'ok' if ok else 'FAILED'}")
    print("\nexceptions:")
    for prop in PROPERTIES:
        for symbology in SYMBOLOGIES:
            for line in exceptions.get((prop, symbology), []):
                print(f"  {prop}, {symbology}: {line}")
    if args.write_floors:
        with open(args.write_floors, "w") as f:
            f.write("# property\tsymbology\tfloor (per cent of the pictures read upright)\n")
            for prop, symbology, rate in measured:
                f.write(f"{prop}\t{symbology}\t{rate:.1f}\n")
    print(f"\n{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
