#!/usr/bin/python3
"""The negative set: pictures that hold none of our symbols, made from a seed; any text is a failure.

    /usr/bin/python3 tools/negative_set.py --python build/python [--plexore build/src/main/plexore]
        [--count 2000] [--seed 1] [--jobs N]

Sources in turn (the picture number chooses one, the seed and the number all the rest): symbols of
other symbologies drawn by zint (QR, Micro QR, rMQR, MicroPDF417, Codablock-F, Code 16K, Code 49,
MaxiCode, DotCode, Han Xin, Grid Matrix, Code One, Ultracode, GS1 composites, 1-D and postal codes)
with random contents and sizes; symbol-like textures (checkerboards, random module grids, concentric
squares and rings, rows of codeword-like bars, text pages, halftone, graph paper and tiles, L borders
around random modules, bullseyes amid random modules), with and without a quiet zone; the photos of
../shared/frames. Each is scaled, some mirrored, turned by quarter turns or any angle, and degraded as
a camera would (the camera simulation's effects), or pasted on one of the frames.

A cross-check shares the run: symbols of ours (every size of the trust set, runes included) drawn
the same way may give only their own symbology, their own data and their own variant (a rune is no
compact symbol, a rectangular extension no square) through every interface.

Every picture is read in-process (read_barcodes over all three symbologies, read_barcode of each,
with and without the extended recognition) and, with --plexore, through the console: the classic line `plexore -a|-d|-p PICTURE` and `plexore
--json` with and without a mode switch. Prints a table of sources and interfaces, every text found
with the picture's recipe, and a closing "N passed, N failed" line. Exit status 1 on a failure, or
when an interface read none of the symbols of ours (then it reads nothing and its silence proves
nothing), unless --report-only. Redraw a picture with --seed S --only N --save DIR.
"""

import argparse
import collections
import json
import math
import multiprocessing
import os
import subprocess
import sys
import tempfile
import time

import cv2
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import camera_sim_effects as fx  # noqa: E402
import negative_set_sources as sources  # noqa: E402
from camera_sim import DEFAULT_FRAMES, load_frames  # noqa: E402
from trust_set_render import turn  # noqa: E402
from trust_set_symbols import AZTEC, DATAMATRIX, KINDS, PDF417, ZintError  # noqa: E402
from trust_set_truth import same_data  # noqa: E402

SYMBOLOGIES = [AZTEC, DATAMATRIX, PDF417]
FLAGS = {AZTEC: "-a", DATAMATRIX: "-d", PDF417: "-p"}
NOTHING = b"No data!\nNo code!\n"
# The longest side a picture may reach before its degradations.
LONGEST = 900


def _frame_source(frames):
    def frame(rng):
        k = int(rng.integers(len(frames)))
        return sources.Drawing(frames[k].astype(np.float32), 4.0, f"frame {k}")

    return frame


def _drawn(negatives, rng):
    """A drawing of a random negative source at a random module size: (float picture, words)."""
    for _ in range(5):
        try:
            drawing = negatives[int(rng.integers(len(negatives)))](rng)
            break
        except ZintError:
            continue
    else:
        raise ZintError("zint refused five contents")
    picture, _, _, words = scaled(drawing, rng)
    return picture, f"{drawing.described} at {words}"


def _side_by_side(negatives):
    def side_by_side(rng):
        parts = [_drawn(negatives, rng) for _ in range(int(rng.integers(2, 4)))]
        picture = fx.side_by_side([p for p, _ in parts], rng)
        if max(picture.shape) > 2 * LONGEST:
            factor = 2 * LONGEST / max(picture.shape)
            picture = cv2.resize(picture, None, fx=factor, fy=factor, interpolation=cv2.INTER_AREA)
        return sources.Drawing(picture.astype(np.float32), 1.0, " beside ".join(w for _, w in parts),
                               scalable=False)

    return side_by_side


def _scene(negatives, frames, sizes=((1280, 960), (1920, 1080)), parts=(2, 6)):
    """A large picture made of a frame, scaled up to one of the sizes, with some negatives pasted on
    it: the candidate detectors' widest hunting ground."""

    def scene(rng):
        width, height = sizes[int(rng.integers(len(sizes)))]
        k = int(rng.integers(len(frames)))
        picture = cv2.resize(frames[k].astype(np.float32), (width, height), interpolation=cv2.INTER_LINEAR)
        words = [f"frame {k} at {width}x{height}"]
        for _ in range(int(rng.integers(*parts))):
            part, described = _drawn(negatives, rng)
            picture = fx.pasted_on(picture, part, rng)
            words.append(described)
        return sources.Drawing(picture, 1.0, ", with ".join(words), scalable=False)

    return scene


def source_list(frames, large=False):
    """(group, name, rng -> Drawing) of every source, in the order picture numbers take them; with
    `large`, 12-megapixel scenes too (after the others, so that the others keep their numbers)."""
    listed = [("other", o.name, sources.other_symbol(o)) for o in sources.OTHERS]
    listed += [("texture", f.__name__.replace("_", " "), f) for f in sources.TEXTURES]
    table = sources.codeword_table()
    if table:
        listed.append(("texture", "codeword rows", sources.codeword_rows(table)))
    negatives = [source for _, _, source in listed]
    listed.append(("mixed", "side by side", _side_by_side(negatives)))
    if frames:
        listed.append(("frame", "frame", _frame_source(frames)))
        listed.append(("mixed", "scene", _scene(negatives, frames)))
    for symbology in SYMBOLOGIES:
        kinds = [k for k in KINDS if k.symbology == symbology and not k.rune and k.label not in ("full L24",)]
        listed.append(("ours", symbology, sources.our_symbol(kinds)))
    listed.append(("ours", "rune", sources.our_symbol([k for k in KINDS if k.rune])))
    listed.append(("ours", "cut", sources.our_symbol([k for k in KINDS if k.label != "full L24"], cut=True)))
    if large and frames:
        listed.append(("mixed", "large scene", _scene(negatives, frames, ((4000, 3000),), (4, 11))))
    return listed


def scaled(drawing, rng):
    """The drawing at a random module size (1.5 to 7 px), its ink and paper at random levels, on a
    margin of paper; now and then alone, at 1 to 2.5 px per module, its edge the picture's edge (as
    a symbol cut out of a page): (float picture, module px, paper level, words)."""
    picture = drawing.picture
    alone = drawing.scalable and rng.random() < 0.15
    module = float(rng.uniform(1.0, 2.5) if alone else rng.uniform(1.5, 7.0))
    factor = min(module / drawing.unit, LONGEST / max(picture.shape)) if drawing.scalable else 1.0
    module = factor * drawing.unit
    height, width = max(1, int(round(picture.shape[0] * factor))), max(1, int(round(picture.shape[1] * factor)))
    if factor > 1:
        # Edges between pixels, as in a photo: a finer nearest raster averaged down.
        fine = max(1, min(8, 2400 // max(picture.shape)))
        fine = np.repeat(np.repeat(picture, fine, axis=0), fine, axis=1)
        picture = cv2.resize(fine, (width, height), interpolation=cv2.INTER_AREA)
    else:
        picture = cv2.resize(picture, (width, height), interpolation=cv2.INTER_AREA)
    dark, light = float(rng.uniform(0, 70)), float(rng.uniform(180, 255))
    picture = dark + (light - dark) * picture / 255.0
    if drawing.scalable and not alone:
        picture = fx.on_canvas(picture, rng, margin=0.2, background=light)
    words = f"{module:.1f} px/module{' alone' if alone else ''}, ink {dark:.0f} paper {light:.0f}"
    return picture, module, light, words


def placed(picture, light, rng):
    """Mirrored, quarter-turned or turned by any angle, each now and then: (picture, words)."""
    words = []
    if rng.random() < 0.2:
        picture = picture[:, ::-1].copy()
        words.append("mirrored")
    if rng.random() < 0.3:
        quarter = int(rng.integers(1, 4))
        picture = np.rot90(picture, quarter).copy()
        words.append(f"turned {90 * quarter}")
    # Any angle only up to 2000 px (a turned canvas of 8 megapixels at most).
    if rng.random() < 0.3 and max(picture.shape) <= 2000:
        angle = float(rng.uniform(0, 360))
        picture = turn(picture, angle, light)
        words.append(f"turned {angle:.1f} deg")
    return picture, words


EFFECTS = ["none", "perspective", "blur", "motion blur", "noise", "jpeg", "uneven light", "low contrast",
           "light on dark", "curved", "on a frame", "on a frame", "on a frame"]


def degraded(picture, module, effect, rng, frames):
    if effect == "perspective":
        return fx.seen_in_perspective(picture, rng)
    if effect == "blur":
        return fx.blurred(picture, module, rng)
    if effect == "motion blur":
        return fx.motion_blurred(picture, module, rng)
    if effect == "noise":
        return fx.noisy(picture, rng)
    if effect == "jpeg":
        return fx.jpeg_compressed(fx.finish(picture), rng).astype(np.float32)
    if effect == "uneven light":
        return fx.lit_unevenly(picture, rng)
    if effect == "low contrast":
        return fx.flattened(picture, rng)
    if effect == "light on dark":
        return 255.0 - picture
    if effect == "curved":
        return fx.wrapped(picture, rng)
    if effect == "on a frame":
        frame = frames[int(rng.integers(len(frames)))].astype(np.float32)
        return fx.pasted_on(frame, picture, rng)
    return picture


def picture(seed, index, listed, frames):
    """(group, name, picture, drawing, recipe) of picture `index`: the source from the number, all
    else from the seed and the number."""
    group, name, source = listed[index % len(listed)]
    rng = np.random.default_rng([seed, index])
    for _ in range(5):
        try:
            drawing = source(rng)
            break
        except ZintError:
            continue
    else:
        raise ZintError(f"zint refused five contents for {name}")
    image, module, light, words = scaled(drawing, rng)
    image, turns = placed(image, light, rng)
    effects = [e for e in EFFECTS if frames or e != "on a frame"]
    if group == "frame" or name.endswith("scene"):
        effects = [e for e in effects if e != "on a frame"]
    chosen = [effects[int(rng.integers(len(effects)))]]
    if rng.random() < 0.3:
        chosen.append(("noise", "jpeg", "blur")[int(rng.integers(3))])
    for effect in chosen:
        image = degraded(image, module, effect, rng, frames)
    recipe = ", ".join([drawing.described, words] + turns + [e for e in chosen if e != "none"])
    return group, name, fx.finish(image), drawing, recipe


# ---- reading ------------------------------------------------------------------------------------

_state = {}


def _init(python_dir, plexore, frames_dir, large):
    if python_dir:
        sys.path.insert(0, python_dir)
    import plexore as module

    _state["module"] = module
    _state["plexore"] = plexore
    _state["frames"] = load_frames(frames_dir) if frames_dir and os.path.isdir(frames_dir) else []
    _state["sources"] = source_list(_state["frames"], large)


def read_in_process(image):
    """(interface, symbology, data, variant) of everything the library reads in `image`."""
    module = _state["module"]
    found = [("read_barcodes", r.symbology.label, bytes(r.bytes), r.variant) for r in module.read_barcodes(image)]
    for symbology in SYMBOLOGIES:
        result = module.read_barcode(image, symbology)
        if result is not None:
            found.append((f"read_barcode {symbology}", symbology, bytes(result.bytes), result.variant))
        # The classic attempts alone: what they give stands before anything else runs.
        result = module.read_barcode(image, symbology, extended=False)
        if result is not None:
            found.append((f"classic {symbology}", symbology, bytes(result.bytes), result.variant))
    return found


def _console_env(**extra):
    """The environment of a console run: the extended recognition on, whatever the caller's shell says."""
    env = {k: v for k, v in os.environ.items() if k != "PLEXORE_CLASSIC"}
    env.update(extra)
    return env


def read_console(path):
    """(interface, symbology, data, variant) of everything the classic lines print for `path`."""
    found = []
    for symbology in SYMBOLOGIES:
        out = subprocess.run([_state["plexore"], FLAGS[symbology], path], capture_output=True, timeout=120,
                             env=_console_env()).stdout
        if out != NOTHING:
            text = b"" if out == b"No data!\n" else out
            found.append((f"console {FLAGS[symbology]}", symbology, text, None))
    return found


def read_json(paths):
    """{path: [(interface, symbology, data, variant)]} from `plexore --json` over all the paths: with
    each mode switch and, every symbol, without one."""
    found = collections.defaultdict(list)
    runs = [("--json --multi", ["--json", "--multi"])] + [(f"--json {FLAGS[s]}", ["--json", FLAGS[s]])
                                                          for s in SYMBOLOGIES]
    env = _console_env(PLEXORE_JOBS="1")
    for name, switches in runs:
        done = subprocess.run([_state["plexore"], *switches, *paths], capture_output=True, timeout=900, env=env)
        # One object a line: split at line feeds only (a text may hold other line breaks, escaped or not).
        for line in done.stdout.split(b"\n"):
            if not line.strip():
                continue
            record = json.loads(line)
            if record.get("status") in ("ok", "no-data"):
                found[record["file"]].append((name, record.get("symbology"), bytes.fromhex(record.get("bytes_hex", "")),
                                              record.get("variant")))
    return found


def wrong(drawing, symbology, data, variant):
    """Whether a reading is not what the picture holds: for a picture without a symbol of ours any
    reading; for one of ours another symbology, other data or another variant (a rune read as a
    compact symbol, a rectangular extension as a square ...)."""
    if drawing.symbology is None:
        return True
    if symbology != drawing.symbology or not same_data(symbology, data, drawing.truth):
        return True
    return None not in (variant, drawing.variant) and variant != drawing.variant


def score(task):
    seed, indices = task
    rows, paths = [], {}
    with tempfile.TemporaryDirectory(prefix="negative-set-") as folder:
        for index in indices:
            group, name, image, drawing, recipe = picture(seed, index, _state["sources"], _state["frames"])
            found = read_in_process(image)
            if _state["plexore"]:
                path = os.path.join(folder, f"{index}.png")
                cv2.imwrite(path, image)
                paths[index] = path
                found += read_console(path)
            rows.append({"index": index, "group": group, "source": name, "recipe": recipe, "drawing": drawing,
                         "found": found})
        if paths:
            by_path = read_json(list(paths.values()))
            for row in rows:
                row["found"] += by_path.get(paths[row["index"]], [])
    for row in rows:
        row["wrong"] = [f for f in row["found"] if wrong(row["drawing"], f[1], f[2], f[3])]
        row["read"] = bool(row["found"]) and not row["wrong"]
        del row["drawing"]
    return rows


def blind_interfaces(rows, interfaces, enough=20):
    """The interfaces that read none of our own symbols in a run that drew at least `enough` of them."""
    ours = [row for row in rows if row["group"] == "ours"]
    if len(ours) < enough:
        return []
    seen = {f[0].split(" ")[0] for row in ours for f in row["found"] if f not in row["wrong"]}
    return [i for i in interfaces if i not in seen]


def show(data):
    text = data.decode("latin-1")
    return repr(text) if len(text) <= 60 else repr(text[:57]) + "..."


def print_table(rows, interfaces):
    cells = collections.OrderedDict()
    for row in rows:
        cell = cells.setdefault((row["group"], row["source"]), collections.Counter())
        cell["pictures"] += 1
        cell["failed"] += bool(row["wrong"])
        cell["read"] += row["read"]
        for interface in {f[0].split(" ")[0] for f in row["wrong"]}:
            cell[interface] += 1
    print(f"{'group':<9}{'source':<22}{'pictures':>9}{'failed':>7}" + "".join(f"{i:>15}" for i in interfaces)
          + f"{'ours read':>11}")
    totals = collections.Counter()
    for (group, source), cell in cells.items():
        totals.update(cell)
        print(f"{group:<9}{source:<22}{cell['pictures']:>9}{cell['failed']:>7}"
              + "".join(f"{cell[i]:>15}" for i in interfaces)
              + (f"{cell['read']:>11}" if group == "ours" else f"{'-':>11}"))
    print(f"{'all':<31}{totals['pictures']:>9}{totals['failed']:>7}" + "".join(f"{totals[i]:>15}" for i in interfaces))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--count", type=int, default=2000, help="pictures (default 2000)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--python", help="folder holding the plexore package (BUILD/python)")
    parser.add_argument("--plexore", help="the executable: also read through the console (classic line, --json)")
    parser.add_argument("--frames", default=DEFAULT_FRAMES, help="photos without a symbol (../shared/frames)")
    parser.add_argument("--only", type=int, nargs="*", help="just these picture numbers")
    parser.add_argument("--save", help="write the pictures that failed (or --only's) to this folder")
    parser.add_argument("--report-only", action="store_true", help="exit 0 even when a picture failed")
    parser.add_argument("--large", action="store_true", help="also 4000x3000 scenes (slow: seconds a picture)")
    args = parser.parse_args()

    if not os.path.isdir(args.frames):
        print(f"note: {args.frames} not found: no frames, nothing pasted on one")
    indices = args.only if args.only else list(range(args.count))
    chunk = 16
    tasks = [(args.seed, indices[i: i + chunk]) for i in range(0, len(indices), chunk)]
    started = time.monotonic()
    with multiprocessing.Pool(max(1, args.jobs), initializer=_init,
                              initargs=(args.python, args.plexore, args.frames, args.large)) as pool:
        rows = sorted((r for rs in pool.imap_unordered(score, tasks) for r in rs), key=lambda r: r["index"])
    elapsed = time.monotonic() - started
    interfaces = ["read_barcodes", "read_barcode", "classic"] + (["console", "--json"] if args.plexore else [])
    print(f"negative set: {len(rows)} pictures, seed {args.seed}, {elapsed:.0f} s on {args.jobs} processes, "
          f"read through {', '.join(interfaces)}\n")
    print_table(rows, interfaces)
    bad = [row for row in rows if row["wrong"]]
    if bad:
        print("\ntexts found (redraw one with --seed S --only N --save DIR):")
    for row in bad:
        for interface, symbology, data, variant in row["wrong"]:
            print(f"#{row['index']} {row['source']}: {row['recipe']}: {interface} read {symbology}"
                  f"{' ' + variant if variant else ''} {show(data)}")
    if args.save:
        os.makedirs(args.save, exist_ok=True)
        frames = load_frames(args.frames) if os.path.isdir(args.frames) else []
        listed = source_list(frames, args.large)
        for row in rows if args.only else bad:
            image = picture(args.seed, row["index"], listed, frames)[2]
            cv2.imwrite(os.path.join(args.save, f"negative-{args.seed}-{row['index']}.png"), image)
    blind = blind_interfaces(rows, interfaces)
    for interface in blind:
        print(f"\n{interface} read none of the symbols of ours: it reads nothing, so its silence on the rest "
              "proves nothing")
    print(f"\n{len(rows) - len(bad)} passed, {len(bad)} failed")
    return 0 if args.report_only or not (bad or blind) else 1


if __name__ == "__main__":
    sys.exit(main())
