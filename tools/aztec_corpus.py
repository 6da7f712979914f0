#!/usr/bin/env python3
"""Developer tool: runs aztec_probe --summary over the corpus's -a lines and prints the read rate per
variant, wrong texts, and the failures of the lines that must read.
Usage: tools/aztec_corpus.py [--extended] BUILD_DIR [CORPUS_DIR]
--extended reads with the decoder's extended reach (larger symbols, runes)."""
import collections, os, subprocess, sys

args = sys.argv[1:]
extended = ['--extended'] if args[:1] == ['--extended'] else []
args = args[len(extended):]
build = args[0]
corpus = args[1] if len(args) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'shared', 'corpus')
rows = [l.rstrip('\n').split('\t') for l in open(os.path.join(corpus, 'manifest.tsv'))][1:]
rows = [r for r in rows if r[1] == '-a']
out = subprocess.run([os.path.join(build, 'aztec_probe')] + extended + ['--summary'] + [os.path.join(corpus, r[0]) for r in rows],
                     capture_output=True, text=True, check=True).stdout.splitlines()
got = {os.path.relpath(l.split('\t')[0], corpus): l.split('\t')[1:] for l in out}
stats = collections.defaultdict(lambda: [0, 0])
for r in rows:
    notes = dict(kv.split('=', 1) for kv in r[5].split('; ') if '=' in kv)
    text, statuses = got[r[0]]
    expect = notes.get('expect')
    ok = text == r[2]
    key = (r[3], notes.get('tier'), expect)
    stats[key][0] += ok
    stats[key][1] += 1
    if text and not ok:
        print('WRONG', r[0], statuses)
    elif not ok and (expect == 'decode' and notes.get('tier') == 'core' or expect == 'nodecode'):
        print('MISS ', r[0], statuses, notes.get('layers'))
for key in sorted(stats):
    print('%-10s %-8s %-9s %3d/%3d' % (key + tuple(stats[key])))
