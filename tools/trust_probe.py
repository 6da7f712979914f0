#!/usr/bin/python3
"""Counts texts read from pictures that hold no readable symbol, and wrong texts from turned symbols.

  random-dm: random modules inside a true Data Matrix finder and timing border (any text is wrong)
  turned-aztec: zint Aztec symbols turned by random angles and scales (a text other than the
                symbol's is wrong)
  damaged: small zint symbols with modules flipped at 1.5, 2 and 3 times the correction capacity
           (in codewords) outside the finder, timing and core, one module row overwritten at random,
           or every module there random (the true finder, or the true bullseye and mode message)

Seeded; pictures are made in a temporary folder and read with `PLEXORE --json -d|-a`.
Usage: trust_probe.py PLEXORE [--count N] [--seed S] [--jobs J] [--kinds random-dm,turned-aztec,damaged]
"""
import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import tempfile

import cv2
import numpy as np

DM_SIZES = [(10, 10), (12, 12), (8, 18), (14, 14)]


def random_dm(rows, cols, rng, px=5, quiet=3):
    m = np.zeros((rows, cols), np.uint8)
    m[1:rows - 1, 1:cols - 1] = rng.integers(0, 2, (rows - 2, cols - 2))
    m[:, 0] = 1
    m[rows - 1, :] = 1
    m[0, :] = [(c + 1) % 2 for c in range(cols)]
    m[:, cols - 1] = [r % 2 for r in range(rows)]
    m[rows - 1, cols - 1] = 1
    picture = np.full(((rows + 2 * quiet) * px, (cols + 2 * quiet) * px), 255, np.uint8)
    big = np.kron(1 - m, np.ones((px, px), np.uint8)) * 255
    picture[quiet * px:(quiet + rows) * px, quiet * px:(quiet + cols) * px] = big
    return picture


def read(plexore, flag, path):
    out = subprocess.run([plexore, "--json", flag, path], capture_output=True, timeout=60).stdout
    for line in out.decode("utf-8", "replace").splitlines():
        try:
            record = json.loads(line)
        except ValueError:
            continue
        if record.get("status") == "ok":
            return bytes.fromhex(record.get("bytes_hex", ""))
    return None


# zint versions: 1-4 compact (15 to 27 modules), 7 full-range 27 x 27; the most characters drawn.
AZTEC_KINDS = [(1, "compact 15x15", 10), (2, "compact 19x19", 30), (3, "compact 23x23", 50),
               (7, "full 27x27", 60)]
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh0123456789 .,"


def turned_aztec(folder, version, longest, rng, index):
    """A zint symbol of random text, scaled by 2 to 6 (nearest, linear or area), turned by a random
    angle (nearest or linear) on a canvas 1.6 times its side; None when zint refuses the text."""
    text = "".join(rng.choice(ALPHABET) for _ in range(rng.randint(3, longest)))
    source = os.path.join(folder, "az-%d-%d.png" % (version, index))
    made = subprocess.run(["zint", "-b", "92", "--scale=1", "--whitesp=0", "--vers=%d" % version, "-d", text,
                           "-o", source], capture_output=True)
    if made.returncode != 0:
        return None
    symbol = cv2.imread(source, cv2.IMREAD_GRAYSCALE)
    scale = rng.uniform(2.0, 6.0)
    symbol = cv2.resize(symbol, None, fx=scale, fy=scale,
                        interpolation=rng.choice([cv2.INTER_NEAREST, cv2.INTER_LINEAR, cv2.INTER_AREA]))
    side = int(max(symbol.shape) * 1.6) + 20
    canvas = np.full((side, side), 255, np.uint8)
    y0 = (side - symbol.shape[0]) // 2
    x0 = (side - symbol.shape[1]) // 2
    canvas[y0:y0 + symbol.shape[0], x0:x0 + symbol.shape[1]] = symbol
    turn = cv2.getRotationMatrix2D((side / 2, side / 2), rng.uniform(0, 360), 1.0)
    canvas = cv2.warpAffine(canvas, turn, (side, side), flags=rng.choice([cv2.INTER_NEAREST, cv2.INTER_LINEAR]),
                            borderValue=255)
    path = os.path.join(folder, "azt-%d-%d.png" % (version, index))
    cv2.imwrite(path, canvas)
    return path, text.encode()


# (zint barcode, version, name, check codewords correcting half as many, rows of finder/core kept)
DAMAGED_KINDS = [(71, 1, "dm 10x10", 5), (71, 2, "dm 12x12", 7), (71, 25, "dm 8x18", 7), (71, 3, "dm 14x14", 10),
                 (71, 26, "dm 8x32", 11), (92, 1, "aztec compact 15x15", 0), (92, 2, "aztec compact 19x19", 0)]


def protected(barcode, version, modules):
    """Modules the damage leaves alone: the Data Matrix border, the Aztec core (bullseye, mode ring)."""
    rows, cols = modules.shape
    keep = np.zeros(modules.shape, bool)
    if barcode == 71:
        keep[0, :] = keep[-1, :] = keep[:, 0] = keep[:, -1] = True
    else:
        centre = rows // 2
        keep[centre - 5:centre + 6, centre - 5:centre + 6] = True
    return keep


def damaged_symbol(folder, kind, damage, rng, index):
    barcode, version, name, check = kind
    text = "".join(rng.choice(ALPHABET[:36]) for _ in range(rng.randint(1, 3)))
    source = os.path.join(folder, "dmg-%d-%d-%d.png" % (barcode, version, index))
    made = subprocess.run(["zint", "-b", str(barcode), "--scale=1", "--whitesp=0", "--vers=%d" % version, "-d", text,
                           "-o", source], capture_output=True)
    if made.returncode != 0:
        return None
    modules = cv2.imread(source, cv2.IMREAD_GRAYSCALE)[::2, ::2] < 128  # zint draws two pixels a module
    keep = protected(barcode, version, modules)
    free = np.argwhere(~keep)
    if damage == "random":
        for r, c in free:
            modules[r, c] = rng.random() < 0.5
    elif damage == "row":
        row = rng.randint(1, modules.shape[0] - 2)
        for col in range(modules.shape[1]):
            if not keep[row, col]:
                modules[row, col] = rng.random() < 0.5
    else:
        # Aztec's 1-2 layers: about a third of the codewords are check codewords at zint's default.
        codewords = len(free) // (8 if barcode == 71 else 6)
        capacity = max(1, (check if check else codewords // 3) // 2)
        flips = int(np.ceil(damage * capacity))
        for k in rng.sample(range(len(free)), min(flips, len(free))):
            r, c = free[k]
            modules[r, c] = not modules[r, c]
    px, quiet = 5, 4
    picture = np.full(((modules.shape[0] + 2 * quiet) * px, (modules.shape[1] + 2 * quiet) * px), 255, np.uint8)
    picture[quiet * px:-quiet * px, quiet * px:-quiet * px] = np.kron(~modules, np.ones((px, px), bool)) * 255
    path = os.path.join(folder, "dmgp-%d-%d-%s-%d.png" % (barcode, version, damage, index))
    cv2.imwrite(path, picture)
    return path, text.encode(), "-d" if barcode == 71 else "-a"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("plexore")
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--kinds", default="random-dm,turned-aztec,damaged", help="comma-separated parts to run")
    args = parser.parse_args()
    plexore = os.path.abspath(args.plexore)
    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        kinds = args.kinds.split(",")
        for rows, cols in DM_SIZES if "random-dm" in kinds else []:
            rng = np.random.default_rng([args.seed, rows, cols])
            paths = []
            for i in range(args.count):
                path = os.path.join(folder, "dm-%dx%d-%d.png" % (rows, cols, i))
                cv2.imwrite(path, random_dm(rows, cols, rng))
                paths.append(path)
            texts = sum(1 for r in pool.map(lambda p: read(plexore, "-d", p), paths) if r is not None)
            print("random-dm %2dx%-2d  texts %3d of %d" % (rows, cols, texts, args.count))
        for version, name, longest in AZTEC_KINDS if "turned-aztec" in kinds else []:
            rng = random.Random(args.seed * 100 + version)
            jobs = [j for j in (turned_aztec(folder, version, longest, rng, i) for i in range(args.count)) if j]
            results = list(pool.map(lambda j: read(plexore, "-a", j[0]), jobs))
            right = sum(1 for (p, t), r in zip(jobs, results) if r == t)
            wrong = sum(1 for (p, t), r in zip(jobs, results) if r is not None and r != t)
            print("turned-aztec %-14s read %3d wrong %3d of %d" % (name, right, wrong, len(jobs)))
        for kind in DAMAGED_KINDS if "damaged" in kinds else []:
            for damage in (1.5, 2.0, 3.0, "row", "random"):
                rng = random.Random("%d-%d-%s-%d" % (kind[0], kind[1], damage, args.seed))
                jobs = [j for j in (damaged_symbol(folder, kind, damage, rng, i) for i in range(args.count)) if j]
                results = list(pool.map(lambda j: read(plexore, j[2], j[0]), jobs))
                right = sum(1 for (p, t, f), r in zip(jobs, results) if r == t)
                wrong = sum(1 for (p, t, f), r in zip(jobs, results) if r is not None and r != t)
                label = damage if isinstance(damage, str) else "%.1fx" % damage
                print("damaged %-20s %-4s read %3d wrong %3d of %d" % (kind[2], label, right, wrong, len(jobs)))


if __name__ == "__main__":
    main()
