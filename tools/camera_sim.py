#!/usr/bin/python3
"""Camera simulation: zint symbols drawn as a camera sees them, made from a seed, scored per degradation.

    /usr/bin/python3 tools/camera_sim.py --python build/python [--per 20] [--seed 1] [--jobs N] [--no-peer]

Each degradation (perspective, blur, motion blur, noise, JPEG, uneven light, low contrast, light on
dark, mirror, curved surface, clutter from ../shared/frames, dot-peened Data Matrix, several symbols)
is drawn `--per` times for every symbology with random sizes and contents. Every picture is read by
ours (in-process, plexore.read_barcode) and by Debian's zxing-cpp as a measuring stick. Prints the
table degradation x symbology: read by ours, read by zxing-cpp, wrong texts of each; then a closing
"N passed, N failed" line (a picture fails when ours gave a wrong text). Exit status 1 on a wrong text
from ours, unless --report-only. --timing measures read times of both instead (one process).
--effects and --symbologies draw only the degradations and symbologies named, among them kinds kept
out of the table (EXTRA_EFFECTS); the pictures then differ from the table's at the same seed.
"""

import argparse
import collections
import glob
import multiprocessing
import os
import sys
import time

import cv2
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import camera_sim_effects as fx  # noqa: E402
from trust_set_symbols import AZTEC, DATAMATRIX, KINDS, PDF417, make_symbol  # noqa: E402
from trust_set_truth import same_data  # noqa: E402

SYMBOLOGIES = [AZTEC, DATAMATRIX, PDF417]
EFFECTS = {
    "none": fx.none,
    "perspective": fx.perspective,
    "blur": fx.blur,
    "motion blur": fx.motion_blur,
    "noise": fx.noise,
    "jpeg": fx.jpeg,
    "uneven light": fx.uneven_light,
    "low contrast": fx.low_contrast,
    "light on dark": fx.light_on_dark,
    "mirror": fx.mirror,
    "curved": fx.curved,
    "clutter": fx.clutter,
    "dot peen": fx.dot_peen,
    "several": None,  # one symbol of each symbology side by side
    "two alike": None,  # two symbols of the symbology read
}
# Run only when named with --effects: kinds of picture measured for one task, kept out of the table.
EXTRA_EFFECTS = {
    "camera photo": fx.camera_photo,  # small modules, blurred, turned, tilted, low contrast together
}
# Dot peening marks Data Matrix symbols only.
ONLY = {"dot peen": [DATAMATRIX]}
# Sizes a camera picture holds comfortably.
CAMERA_KINDS = {s: [k for k in KINDS if k.symbology == s and k.label not in ("full L10", "44x44")] for s in SYMBOLOGIES}
DEFAULT_FRAMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "frames")


def plan(per, effects=None, symbologies=None):
    """(effect, symbology) of every picture number: of the table's effects, or of those named."""
    cells = [(e, s) for e in (effects or EFFECTS) for s in ONLY.get(e, SYMBOLOGIES)
             if symbologies is None or s in symbologies]
    return [cells[i % len(cells)] for i in range(per * len(cells))]


def load_frames(folder):
    paths = sorted(glob.glob(os.path.join(folder, "nosymbol-*.png")))
    return [cv2.imread(p, cv2.IMREAD_GRAYSCALE) for p in paths]


def _symbol(symbology, rng):
    kinds = CAMERA_KINDS[symbology]
    kind = kinds[int(rng.integers(len(kinds)))]
    data, grid = make_symbol(kind, rng)
    return kind, data, grid


def picture(seed, index, effect, symbology, frames):
    """(picture, truths, description): truths are the texts of the read symbology's symbols in it."""
    rng = np.random.default_rng([seed, index])
    kind, data, grid = _symbol(symbology, rng)
    if effect in ("several", "two alike"):
        others = [s for s in SYMBOLOGIES if s != symbology] if effect == "several" else [symbology]
        symbols = [(kind, data, grid)] + [_symbol(s, rng) for s in others]
        order = rng.permutation(len(symbols))
        parts = [fx.raster(symbols[i][2], symbols[i][0].symbology, float(rng.uniform(3, 6))) for i in order]
        image = fx.finish(fx.side_by_side(parts, rng))
        truths = [d for k, d, _ in symbols if k.symbology == symbology]
        labels = "+".join(f"{symbols[i][0].symbology} {symbols[i][0].label}" for i in order)
        return image, truths, labels
    image = {**EFFECTS, **EXTRA_EFFECTS}[effect](grid, symbology, rng, frames)
    return image, [data], kind.label


_state = {}


def _init(python_dir, with_peer, frames_dir):
    if python_dir:
        sys.path.insert(0, python_dir)
    import plexore

    _state["plexore"] = plexore
    _state["frames"] = load_frames(frames_dir) if frames_dir and os.path.isdir(frames_dir) else []
    if with_peer:
        import zxingcpp

        _state["peer"] = zxingcpp


def read_ours(image, symbology):
    result = _state["plexore"].read_barcode(image, symbology)
    return [] if result is None else [bytes(result.bytes)]


def read_peer(image, symbology):
    z = _state["peer"]
    formats = {AZTEC: z.BarcodeFormat.Aztec, DATAMATRIX: z.BarcodeFormat.DataMatrix,
               PDF417: z.BarcodeFormat.PDF417}[symbology]
    return [r.bytes for r in z.read_barcodes(image, formats=formats)]


def judge(symbology, texts, truths):
    """(read, wrong): read when a text is one of the truths, wrong when a text is none of them."""
    matches = [any(same_data(symbology, t, truth) for truth in truths) for t in texts]
    return any(matches), not all(matches)


def score(task):
    seed, index, effect, symbology = task
    if effect == "clutter" and not _state["frames"]:
        return None
    image, truths, described = picture(seed, index, effect, symbology, _state["frames"])
    row = {"index": index, "effect": effect, "symbology": symbology, "described": described}
    texts = read_ours(image, symbology)
    row["ours read"], row["ours wrong"] = judge(symbology, texts, truths)
    row["ours texts"], row["truths"] = texts, truths
    if "peer" in _state:
        # The measuring stick gives byte-compacted PDF417 data as bytes: compare them as bytes.
        row["peer read"], row["peer wrong"] = judge(AZTEC, read_peer(image, symbology), truths)
    return row


def print_table(rows, with_peer, effects=None, symbologies=None):
    cells = collections.OrderedDict(((e, s), collections.Counter()) for e, s in plan(1, effects, symbologies))
    for row in rows:
        cell = cells[(row["effect"], row["symbology"])]
        cell["pictures"] += 1
        for key in ("ours read", "ours wrong", "peer read", "peer wrong"):
            cell[key] += bool(row.get(key))
    print(f"{'degradation':<15}{'symbology':<12}{'pictures':>9}{'ours':>6}"
          + (f"{'zxing-cpp':>11}" if with_peer else "") + f"{'ours wrong':>12}"
          + (f"{'zxing-cpp wrong':>17}" if with_peer else ""))
    totals = collections.Counter()
    for (effect, symbology), cell in cells.items():
        if not cell["pictures"]:
            continue
        totals.update(cell)
        print(f"{effect:<15}{symbology:<12}{cell['pictures']:>9}{cell['ours read']:>6}"
              + (f"{cell['peer read']:>11}" if with_peer else "") + f"{cell['ours wrong']:>12}"
              + (f"{cell['peer wrong']:>17}" if with_peer else ""))
    print(f"{'all':<27}{totals['pictures']:>9}{totals['ours read']:>6}"
          + (f"{totals['peer read']:>11}" if with_peer else "") + f"{totals['ours wrong']:>12}"
          + (f"{totals['peer wrong']:>17}" if with_peer else ""))


def print_markdown(rows):
    """The table as the README shows it: a row per degradation, per symbology reads of ours / of
    zxing-cpp of the pictures, and wrong texts (ours / zxing-cpp) where there are any."""
    cells = collections.defaultdict(collections.Counter)
    for row in rows:
        cell = cells[(row["effect"], row["symbology"])]
        cell["pictures"] += 1
        for key in ("ours read", "ours wrong", "peer read", "peer wrong"):
            cell[key] += bool(row.get(key))
    print("| degradation | Aztec | Data Matrix | PDF417 |")
    print("|---|---|---|---|")
    for effect in EFFECTS:
        texts = []
        for symbology in SYMBOLOGIES:
            cell = cells.get((effect, symbology))
            if not cell:
                texts.append("-")
                continue
            text = f"{cell['ours read']} / {cell['peer read']} of {cell['pictures']}"
            if cell["ours wrong"] or cell["peer wrong"]:
                text += f" (wrong {cell['ours wrong']} / {cell['peer wrong']})"
            texts.append(text)
        print(f"| {effect} | " + " | ".join(texts) + " |")


def timing(args):
    """Median read time per degradation of ours and of zxing-cpp on the same pictures, the two read in
    alternating order, each time the least of three reads."""
    _init(args.python, True, args.frames)
    times = collections.defaultdict(lambda: ([], []))
    for index, (effect, symbology) in enumerate(plan(args.per, args.effects, args.symbologies)):
        if effect == "clutter" and not _state["frames"]:
            continue
        image, _, _ = picture(args.seed, index, effect, symbology, _state["frames"])
        readers = [read_ours, read_peer]
        best = [float("inf"), float("inf")]
        for repeat in range(3):
            for which in ([0, 1] if (index + repeat) % 2 == 0 else [1, 0]):
                started = time.perf_counter()
                readers[which](image, symbology)
                best[which] = min(best[which], time.perf_counter() - started)
        times[effect][0].append(best[0])
        times[effect][1].append(best[1])
    print(f"{'degradation':<15}{'pictures':>9}{'ours ms':>9}{'zxing-cpp ms':>14}{'ratio':>7}")
    for effect, (ours, peer) in times.items():
        a, b = np.median(ours) * 1e3, np.median(peer) * 1e3
        print(f"{effect:<15}{len(ours):>9}{a:>9.2f}{b:>14.2f}{a / b:>7.2f}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--per", type=int, default=20, help="pictures per degradation and symbology")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--python", help="folder holding the plexore package (BUILD/python)")
    parser.add_argument("--frames", default=DEFAULT_FRAMES, help="photos without a symbol for the clutter")
    parser.add_argument("--no-peer", action="store_true", help="read with ours only")
    parser.add_argument("--save", help="write the pictures where ours gave a wrong text to this folder")
    parser.add_argument("--show-misses", action="store_true", help="list the pictures ours did not read")
    parser.add_argument("--report-only", action="store_true", help="exit 0 even when ours gave a wrong text")
    parser.add_argument("--markdown", action="store_true", help="also print the table as the README shows it")
    parser.add_argument("--timing", action="store_true", help="time the reads instead of scoring them")
    parser.add_argument("--effects", type=lambda text: text.split(","),
                        help="comma-separated degradations to draw instead of the table's (also: "
                        + ", ".join(EXTRA_EFFECTS) + ")")
    parser.add_argument("--symbologies", type=lambda text: text.split(","),
                        help="comma-separated symbologies to read (aztec, datamatrix, pdf417); all by default")
    args = parser.parse_args()
    for effect in args.effects or []:
        if effect not in EFFECTS and effect not in EXTRA_EFFECTS:
            parser.error(f"unknown degradation {effect!r}")
    if args.timing:
        return timing(args)

    with_peer = not args.no_peer
    if not os.path.isdir(args.frames):
        print(f"note: {args.frames} not found: the clutter pictures are left out")
    tasks = [(args.seed, i, e, s) for i, (e, s) in enumerate(plan(args.per, args.effects, args.symbologies))]
    started = time.monotonic()
    with multiprocessing.Pool(max(1, args.jobs), initializer=_init,
                              initargs=(args.python, with_peer, args.frames)) as pool:
        rows = [r for r in pool.imap_unordered(score, tasks, chunksize=2) if r is not None]
    rows.sort(key=lambda r: r["index"])
    print(f"camera simulation: {len(rows)} pictures, seed {args.seed}, {time.monotonic() - started:.0f} s "
          f"on {args.jobs} processes\n")
    print_table(rows, with_peer, args.effects, args.symbologies)
    if args.markdown and with_peer:
        print()
        print_markdown(rows)
    wrong = [r for r in rows if r["ours wrong"]]
    for row in wrong:
        print(f"wrong: #{row['index']} {row['effect']} {row['symbology']} {row['described']}: "
              f"truth {row['truths']!r}, read {row['ours texts']!r}")
    if args.show_misses:
        for row in rows:
            if not row["ours read"]:
                print(f"missed: #{row['index']} {row['effect']} {row['symbology']} {row['described']}"
                      + (" (zxing-cpp read it)" if row.get("peer read") else ""))
    if args.save and wrong:
        os.makedirs(args.save, exist_ok=True)
        frames = load_frames(args.frames) if os.path.isdir(args.frames) else []
        for row in wrong:
            image, _, _ = picture(args.seed, row["index"], row["effect"], row["symbology"], frames)
            cv2.imwrite(os.path.join(args.save, f"camera-{args.seed}-{row['index']}.png"), image)
    print(f"\n{len(rows) - len(wrong)} passed, {len(wrong)} failed")
    return 0 if args.report_only or not wrong else 1


if __name__ == "__main__":
    sys.exit(main())
