#!/usr/bin/python3
"""The trust set: damaged, random and chimera symbols made from a seed, read in-process, scored.

    /usr/bin/python3 tools/trust_set.py --python build/python [--count 3000] [--seed 1] [--jobs N]

Every picture is read as each of the three symbologies. A text that differs from the undamaged
symbol's bytes, any text from a random picture, any text from a chimera but one of its two halves'
texts, and any text read as another symbology is a wrong text. Prints the table symbology x size x damage (read, wrong, nothing), every wrong text
with the command that redraws its picture, and a closing "N passed, N failed" line (a picture fails
when it gave a wrong text). Exit status 1 when a picture failed, unless --report-only.
"""

import argparse
import collections
import multiprocessing
import os
import sys
import time

import cv2
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from trust_set_damage import DAMAGES, Halves  # noqa: E402
from trust_set_render import draw  # noqa: E402
from trust_set_symbols import AZTEC, DATAMATRIX, KINDS, PDF417  # noqa: E402
from trust_set_truth import same_data  # noqa: E402

SYMBOLOGIES = [AZTEC, DATAMATRIX, PDF417]
DAMAGE_NAMES = list(DAMAGES)


def picture(seed, index):
    """(kind, damage name, picture, truth, description) of picture `index`: kinds and damages in
    turn, everything else from the seed and the index alone."""
    combo = index % (len(KINDS) * len(DAMAGE_NAMES))
    kind = KINDS[combo // len(DAMAGE_NAMES)]
    damage = DAMAGE_NAMES[combo % len(DAMAGE_NAMES)]
    rng = np.random.default_rng([seed, index])
    grid, truth = DAMAGES[damage](kind, rng)
    image, described = draw(grid, rng, kind.symbology)
    return kind, damage, image, truth, described


_peer = None


def _init(python_dir, with_peer):
    global _peer
    if python_dir:
        sys.path.insert(0, python_dir)
    import plexore  # noqa: F401  (fail early in every worker when the module is missing)

    if with_peer:
        import zxingcpp

        _peer = zxingcpp


def _peer_read(image, symbology):
    formats = {AZTEC: _peer.BarcodeFormat.Aztec, DATAMATRIX: _peer.BarcodeFormat.DataMatrix,
               PDF417: _peer.BarcodeFormat.PDF417}[symbology]
    found = _peer.read_barcodes(image, formats=formats)
    return found[0].bytes if found else None


def outcome(symbology, got, truth):
    if got is None:
        return "nothing"
    texts = truth if isinstance(truth, Halves) else () if truth is None else (truth,)
    return "read" if any(same_data(symbology, got, text) for text in texts) else "wrong"


def score(task):
    seed, index, extended = task
    import plexore

    kind, damage, image, truth, described = picture(seed, index)
    row = {"index": index, "symbology": kind.symbology, "size": kind.label, "damage": damage,
           "turned": "turned" in described, "described": described, "truth": truth, "cross": []}
    for symbology in SYMBOLOGIES:
        result = plexore.read_barcode(image, symbology, extended=extended)
        got = None if result is None else bytes(result.bytes)
        if symbology == kind.symbology:
            row["outcome"], row["got"] = outcome(symbology, got, truth), got
        elif got is not None:
            row["cross"].append((symbology, got))
    if _peer is not None:
        # The peer gives byte-compacted PDF417 data as the bytes themselves.
        got = _peer_read(image, kind.symbology)
        row["peer"] = outcome(AZTEC, got, truth)
    return row


def failed(row):
    return row["outcome"] == "wrong" or bool(row["cross"])


def show(data):
    if data is None:
        return "nothing"
    if isinstance(data, Halves):
        return "nothing or " + " or ".join(show(text) for text in data)
    text = data.decode("latin-1")
    return repr(text) if len(text) <= 60 else repr(text[:57]) + "..."


def print_table(rows, with_peer):
    cells = collections.OrderedDict()
    for kind in KINDS:
        for damage in DAMAGE_NAMES:
            cells[(kind.symbology, kind.label, damage)] = collections.Counter()
    for row in rows:
        cell = cells[(row["symbology"], row["size"], row["damage"])]
        cell["pictures"] += 1
        cell[row["outcome"]] += 1
        cell["cross"] += bool(row["cross"])
        cell["turned wrong"] += row["turned"] and failed(row)
        if with_peer:
            cell["peer " + row["peer"]] += 1
    head = f"{'symbology':<11}{'size':<16}{'damage':<12}{'pictures':>9}{'read':>6}{'wrong':>6}{'nothing':>8}"
    head += f"{'cross':>6}{'turned wrong':>13}"
    if with_peer:
        head += f"{'peer read':>10}{'peer wrong':>11}"
    print(head)
    totals = collections.Counter()
    for (symbology, size, damage), cell in cells.items():
        if not cell["pictures"]:
            continue
        line = f"{symbology:<11}{size:<16}{damage:<12}{cell['pictures']:>9}{cell['read']:>6}{cell['wrong']:>6}"
        line += f"{cell['nothing']:>8}{cell['cross']:>6}{cell['turned wrong']:>13}"
        if with_peer:
            line += f"{cell['peer read']:>10}{cell['peer wrong']:>11}"
        print(line)
        totals.update(cell)
    print(f"{'all':<39}{totals['pictures']:>9}{totals['read']:>6}{totals['wrong']:>6}{totals['nothing']:>8}"
          f"{totals['cross']:>6}{totals['turned wrong']:>13}"
          + (f"{totals['peer read']:>10}{totals['peer wrong']:>11}" if with_peer else ""))


def print_summary(rows):
    """Wrong texts per symbology and damage, the short view of the table."""
    wrong = collections.Counter()
    seen = collections.Counter()
    for row in rows:
        seen[(row["symbology"], row["damage"])] += 1
        wrong[(row["symbology"], row["damage"])] += failed(row)
    print("\nwrong texts (pictures with one) per symbology and damage:")
    print(f"{'':<12}" + "".join(f"{d:>12}" for d in DAMAGE_NAMES))
    for symbology in SYMBOLOGIES:
        print(f"{symbology:<12}" + "".join(f"{str(wrong[(symbology, d)]) + '/' + str(seen[(symbology, d)]):>12}"
                                           for d in DAMAGE_NAMES))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--count", type=int, default=3000, help="pictures (default 3000)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--python", help="folder holding the plexore package (BUILD/python)")
    parser.add_argument("--peer", action="store_true", help="also read with Debian's zxing-cpp, beside ours")
    parser.add_argument("--only", type=int, nargs="*", help="just these picture numbers")
    parser.add_argument("--save", help="write the pictures that gave a wrong text (or --only's) to this folder")
    parser.add_argument("--classic", action="store_true", help="read with the classic attempts only (extended off)")
    parser.add_argument("--report-only", action="store_true", help="exit 0 even when there are wrong texts")
    args = parser.parse_args()

    tasks = [(args.seed, i, not args.classic) for i in (args.only if args.only else range(args.count))]
    started = time.monotonic()
    with multiprocessing.Pool(max(1, args.jobs), initializer=_init, initargs=(args.python, args.peer)) as pool:
        rows = sorted(pool.imap_unordered(score, tasks, chunksize=4), key=lambda r: r["index"])
    elapsed = time.monotonic() - started

    print(f"trust set: {len(rows)} pictures, seed {args.seed}, {'classic attempts only, ' if args.classic else ''}"
          f"{elapsed:.0f} s on {args.jobs} processes\n")
    print_table(rows, args.peer)
    print_summary(rows)
    bad = [row for row in rows if failed(row)]
    if bad:
        print("\nwrong texts (redraw one with --seed S --only N --save DIR):")
    for row in bad:
        what = f"#{row['index']} {row['symbology']} {row['size']}, {row['damage']}, {row['described']}: "
        if row["outcome"] == "wrong":
            print(f"{what}truth {show(row['truth'])}, read {show(row['got'])}")
        for symbology, got in row["cross"]:
            print(f"{what}read as {symbology}: {show(got)}")
    if args.save:
        os.makedirs(args.save, exist_ok=True)
        for row in rows if args.only else bad:
            _, _, image, _, _ = picture(args.seed, row["index"])
            cv2.imwrite(os.path.join(args.save, f"trust-{args.seed}-{row['index']}.png"), image)
    print(f"\n{len(rows) - len(bad)} passed, {len(bad)} failed")
    return 0 if args.report_only or not bad else 1


if __name__ == "__main__":
    sys.exit(main())
