#!/usr/bin/python3
"""Developer tool: reads extended_probe output (photos and frames) and scores an ordered list of candidate attempts
with gates, first success wins: reads per turn, misreads, false positives, and the median cost per frame.
usage: extended_choose.py MODE PROBE_TSV FRAMES_TSV [name[:gate] ...]   gate: a (always), e (evidence), s (small or e)
Without names prints each candidate's own figures."""
import csv, os, statistics, sys
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "shared", "photos"))
sys.path.insert(0, "/work/wt/shared/photos")
from score import forms, is_read

SMALL = 600
TINY = 300
FIRST = {"-a": lambda s: s == 0 or s >= 3, "-d": lambda s: s in (0, 4, 5, 6, 11), "-p": lambda s: s not in (1, 2, 3, 4)}


def orient(name):
    if name.startswith("t") and name[1].isdigit():
        return int(name[1])
    if name.startswith("m") and name[1].isdigit():
        return 4 + int(name[1])
    if name.startswith("mir"):
        return 4
    return 0


def load(path):
    recs, cur = [], None
    for line in open(path):
        f = line.rstrip("\n").split("\t")
        if f[0] == "C":
            w, h = map(int, f[4].split("x"))
            cur = {"file": f[1], "mode": f[2], "turn": int(f[3]), "size": (w, h), "st": list(map(int, f[5].split(","))),
                   "ms": float(f[6]), "text": f[7], "bars": int(f[8]), "lookms": float(f[9]), "att": {}}
            recs.append(cur)
        elif f[0] == "A":
            cur["att"][f[1]] = (int(f[2]), float(f[3]), f[4])
    return recs


def main():
    mode, probe, frames = sys.argv[1:4]
    names = sys.argv[4:]
    man = {(r["file"], r["mode"]): r for r in csv.DictReader(open("/work/wt/shared/photos/manifest.tsv"), delimiter="\t")}
    recs = [r for r in load(probe)]
    fr = load(frames)
    def verdict(r, text):
        if text == "-":
            return "M"
        m = man[(r["file"], r["mode"])]
        if m["expected_hex"] == "-":
            return "F"
        out = b"" if text == "empty" else bytes.fromhex(text)
        if is_read(mode, out, forms(m["expected_hex"])):
            return "R"
        if "mixed-compaction" in m["features"]:
            return "N"
        return "W"
    if not names:
        cands = list(next(r for r in fr)["att"].keys())
        fe = [any(FIRST[mode](s) for s in r["st"]) for r in fr]
        print("frames with classic evidence: %d of %d; classic median %.2f ms" % (sum(fe), len(fe), statistics.median(r["ms"] for r in fr)))
        for c in cands:
            got = {"R": [0, 0, 0, 0], "W": 0, "F": 0}
            ev_r = 0
            for r in recs:
                if c not in r["att"]:
                    continue
                v = verdict(r, r["att"][c][2])
                if v == "R":
                    got["R"][r["turn"] // 90] += 1
                    ev_r += any(FIRST[mode](s) for s in r["st"])
                elif v in "WF":
                    got[v] += 1
            fms = statistics.median(r["att"][c][1] for r in fr)
            fev = sum(FIRST[mode](r["att"][c][0]) for r in fr)
            print("%-12s reads %s (with classic evidence %d) wrong %d fp %d | frame median %.2f ms, evidence on %d/%d frames" % (
                c, "/".join(map(str, got["R"])), ev_r, got["W"], got["F"], fms, fev, len(fr)))
        return
    plan = [(n.split(":")[0], n.split(":")[1] if ":" in n else "a") for n in names]
    def run(r):
        ev = (1 if any(FIRST[mode](s) for s in r["st"]) else 0) | r["bars"]
        cost = r["lookms"]
        for n, g in plan:
            o = orient(n)
            shown = (ev >> o) & 1
            if g == "e" and not shown:
                continue
            if g == "s" and not shown and max(r["size"]) > SMALL:
                continue
            if g == "t" and max(r["size"]) > TINY:
                continue
            st, ms, text = r["att"][n]
            cost += ms
            if FIRST[mode](st):
                ev |= 1 << o
            if text != "-":
                return text, cost, n
        return "-", cost, None
    reads = [0, 0, 0, 0]; base = [0, 0, 0, 0]; wrong = []; by = {}
    for r in recs:
        if r["text"] != "-":
            v = verdict(r, r["text"])
            base[r["turn"] // 90] += v == "R"
            reads[r["turn"] // 90] += v == "R"
            continue
        text, cost, n = run(r)
        v = verdict(r, text)
        if v == "R":
            reads[r["turn"] // 90] += 1
            by[n] = by.get(n, 0) + 1
        elif v in "WF":
            wrong.append((r["file"], r["turn"], n, v))
    costs = []
    for r in fr:
        costs.append(r["ms"] + run(r)[1])
    cl = statistics.median(r["ms"] for r in fr)
    tot = statistics.median(costs)
    print("classic %s -> %s ; wrong %s ; by %s" % ("/".join(map(str, base)), "/".join(map(str, reads)), wrong, by))
    print("frames median classic %.2f ms, total %.2f ms (x%.2f)" % (cl, tot, tot / cl))


main()
