#!/usr/bin/python3
"""Developer tool, not part of the product: PDF417 symbols at a low error-correction level, made by zint
from seeded sentences, blurred along a seeded direction and noised (OpenCV), read through the Python
module with the library's defaults. Prints how many read exactly, wrongly or not at all, and for each
wrong text the seed and the attempt that gave it.

Usage (Debian's python, from the project root):
    PYTHONPATH=build/python /usr/bin/python3 tools/pdf417_blur_check.py --level 0 --count 400 --seed 1000
The same seeds give the same pictures on every run; --keep DIR keeps the pictures of wrong texts.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

import cv2
import numpy as np

import plexore

WORDS = "the quick brown fox jumps over lazy dog reader symbol label batch order number".split()


def sentence(rng):
    length = rng.choice([60, 150, 350])
    text = ""
    while len(text) < length:
        text += rng.choice(WORDS) + " "
    return text[:length]


def motion_blur(picture, rng, seed):
    length = rng.randint(3, 15)
    angle = rng.uniform(0, 180)
    kernel = np.zeros((length, length), np.float32)
    kernel[length // 2, :] = 1
    turn = cv2.getRotationMatrix2D((length / 2 - 0.5, length / 2 - 0.5), angle, 1.0)
    kernel = cv2.warpAffine(kernel, turn, (length, length))
    kernel /= max(kernel.sum(), 1e-6)
    blurred = cv2.filter2D(picture.astype(np.float32), -1, kernel)
    blurred += np.random.default_rng(seed).normal(0, rng.uniform(0, 40), blurred.shape)
    return np.clip(blurred, 0, 255).astype(np.uint8)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--level", type=int, default=0)
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1000)
    parser.add_argument("--keep", default=None)
    args = parser.parse_args()
    counts = {"read": 0, "wrong": 0, "nothing": 0, "read by an extended attempt": 0}
    wrong = []
    with tempfile.TemporaryDirectory() as scratch:
        for seed in range(args.seed, args.seed + args.count):
            rng = random.Random(seed)
            text = sentence(rng)
            path = os.path.join(scratch, "symbol.png")
            subprocess.run(["zint", "-b", "55", "--secure=%d" % args.level, "--scale=%d" % rng.choice([1, 2]),
                            "-o", path, "-d", text], check=True, stdout=subprocess.DEVNULL)
            picture = cv2.imread(path, cv2.IMREAD_GRAYSCALE)
            picture = cv2.copyMakeBorder(picture, 20, 20, 20, 20, cv2.BORDER_CONSTANT, value=255)
            picture = motion_blur(picture, rng, seed)
            result = plexore.read_barcode(picture, "pdf417")
            if result is None:
                counts["nothing"] += 1
                continue
            attempt = result.attempts[result.chosen_attempt]
            if result.text == text:
                counts["read"] += 1
                counts["read by an extended attempt"] += 1 if attempt.extended else 0
                continue
            counts["wrong"] += 1
            wrong.append((seed, attempt))
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                cv2.imwrite(os.path.join(args.keep, "wrong-%d-%d.png" % (args.level, seed)), picture)
    print("level %d, seeds %d..%d: %s" % (args.level, args.seed, args.seed + args.count - 1,
                                         ", ".join("%s %d" % item for item in counts.items())))
    for seed, attempt in wrong:
        print("  wrong: seed %d, %s attempt at threshold %s" % (
            seed, "extended" if attempt.extended else "classic", attempt.threshold))
    return 0


if __name__ == "__main__":
    sys.exit(main())
