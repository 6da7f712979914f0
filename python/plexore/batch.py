"""Reads many picture files on a Dask distributed cluster and prints one JSON line per file, the same
lines as `plexore --json`:

    python3 -m plexore.batch --scheduler local -d FOLDER_OR_LIST...
    python3 -m plexore.batch --scheduler tcp://host:8786 -a pictures.txt
    python3 -m plexore.batch --scheduler local --any [--merge] FOLDER_OR_LIST...

With --any every symbol of every symbology, one line per symbol, the lines of `plexore --json --multi`;
--merge joins the structured-append sequences found across all the files into one line each, as
`plexore --json --multi --merge` does.

A folder stands for its picture files (sorted by name); any other file is a list of paths, one per
line ("-" reads the list from standard input). Lines come out in input order; a progress bar goes to
standard error when it is a terminal. Exit status: 0 when every file was read (whether or not it held
a symbol), 1 when some file could not be read as a picture, 2 for a wrong command line.
"""

import argparse
import json
import os
import sys

PICTURE_SUFFIXES = {".png", ".jpg", ".jpeg", ".jpe", ".bmp", ".dib", ".tif", ".tiff", ".webp",
                    ".pgm", ".ppm", ".pbm", ".pnm", ".jp2", ".sr", ".ras", ".exr", ".hdr", ".pic"}
SYMBOLOGIES = {"-a": "aztec", "-d": "datamatrix", "-p": "pdf417"}


def record(path, symbology, result=None, readable=True):
    """The batch line of one file as a dict, keys in the order of the console's output.

    `result` is a plexore.Result or None (no symbol read); `readable` is False when the file could not
    be read as a picture. Status: ok (a symbol with data), no-data (a symbol without data), no-code (no
    symbol read), error (no picture)."""
    data = result.bytes if result is not None else b""
    if not readable:
        status = "error"
    elif result is None:
        status = "no-code"
    else:
        status = "ok" if data else "no-data"
    line = {"file": path, "symbology": symbology, "status": status, "bytes_hex": data.hex()}
    try:
        line["text"] = data.decode("utf-8")
    except UnicodeDecodeError:
        pass
    position = result.position if result is not None else None
    line["position"] = [list(corner) for corner in position] if position is not None else None
    return line


def record_symbol(path, result):
    """The line of one symbol of `plexore --json --multi` (a plexore.Result of read_barcodes)."""
    line = {"file": path, "symbology": result.symbology.label}
    if result.valid:
        line["status"] = "ok" if result.bytes else "no-data"
        line.update(variant=result.variant, symbology_identifier=result.symbology_identifier,
                    content_type=result.content_type, bytes_hex=result.bytes.hex(), text=result.text)
    else:
        line.update(status="error", error_kind=result.error_kind, error=result.error_message)
    line["position"] = [list(corner) for corner in result.position] if result.position is not None else None
    if result.position is not None:
        line["orientation"] = result.orientation
    if result.valid:
        line.update(mirrored=result.is_mirrored, inverted=result.is_inverted, ec_level=result.ec_level,
                    ec_percent=result.ec_percent, eci=result.eci, gs1=result.gs1, reader_init=result.reader_init)
        if result.append_index >= 0 or result.append_count > 0:
            line.update(append_index=result.append_index, append_count=result.append_count,
                        append_id=result.append_id)
    return line


def read_file_any(path, extended=True):
    """Every symbol of one picture file: its lines (one saying no-code or error when there is none)."""
    import cv2
    import plexore

    image = cv2.imread(path, cv2.IMREAD_COLOR | cv2.IMREAD_IGNORE_ORIENTATION)
    if image is None:
        reason = "no such file" if not os.path.exists(path) else "not a picture"
        return [{"file": path, "status": "error", "error_kind": "image", "error": reason}]
    results = plexore.read_barcodes(image, extended=extended)
    if not results:
        return [{"file": path, "status": "no-code", "position": None}]
    return [record_symbol(path, result) for result in results]


def read_files_any(paths, extended=True):
    return [line for path in paths for line in read_file_any(path, extended)]


def merge_lines(lines):
    """The lines outside structured-append sequences in order, then one line per sequence (in the order
    of their first symbols), as the console writes them: the data joined in sequence order, the other
    fields those of the sequence's first symbol, or an error line saying what is missing."""
    in_sequence = lambda line: line.get("status") == "ok" and line.get("append_index", -1) >= 0
    key = lambda line: (line["symbology"], line["append_id"], line["append_count"])
    sequences = {}
    for line in lines:
        if in_sequence(line):
            sequences.setdefault(key(line), []).append(line)
    out = [line for line in lines if not in_sequence(line)]
    for parts in sequences.values():
        count = parts[0]["append_count"]
        by_index = {}
        for part in parts:
            by_index.setdefault(part["append_index"], part)
        missing = [str(i + 1) for i in range(max(count, 0)) if i not in by_index]
        if count <= 0 or missing:
            reason = ("the length of the sequence is not known (its last symbol is missing)" if count <= 0
                      else f"missing symbol {', '.join(missing)} of {count}")
            out.append({"file": parts[0]["file"], "symbology": parts[0]["symbology"], "status": "error",
                        "error_kind": "incomplete", "error": reason, "position": None})
            continue
        merged = dict(by_index[0])
        data = b"".join(bytes.fromhex(by_index[i]["bytes_hex"]) for i in range(count))
        merged.update(file=parts[0]["file"], bytes_hex=data.hex(), append_index=-1)
        try:
            merged["text"] = data.decode("utf-8")
        except UnicodeDecodeError:
            merged["text"] = data.decode("latin-1")
        out.append(merged)
    return out


def dumps(line):
    """One JSON line exactly as the console writes it: no spaces, UTF-8 unescaped."""
    return json.dumps(line, ensure_ascii=False, separators=(",", ":"))


def read_file(path, symbology, extended=True):
    """Reads one picture file as the console does (colour, orientation tag ignored) and returns its line."""
    import cv2
    import plexore

    image = cv2.imread(path, cv2.IMREAD_COLOR | cv2.IMREAD_IGNORE_ORIENTATION)
    if image is None:
        return record(path, symbology, readable=False)
    return record(path, symbology, plexore.read_barcode(image, symbology, extended=extended))


def read_files(paths, symbology, extended=True):
    return [read_file(path, symbology, extended) for path in paths]


def printable_path(path):
    # A name that is not UTF-8 is shown with replacement characters, as the console shows it.
    return os.fsencode(path).decode("utf-8", "replace")


def expand(sources, stdin=sys.stdin):
    """The picture paths named by folders and list files, in order."""
    paths = []
    for source in sources:
        if source == "-":
            paths.extend(line.rstrip("\n") for line in stdin if line.strip())
        elif os.path.isdir(source):
            names = sorted(os.listdir(source))
            paths.extend(os.path.join(source, name) for name in names
                         if os.path.splitext(name)[1].lower() in PICTURE_SUFFIXES
                         and os.path.isfile(os.path.join(source, name)))
        else:
            with open(source, encoding="utf-8", errors="surrogateescape") as listing:
                paths.extend(line.rstrip("\n") for line in listing if line.strip())
    return paths


class Progress:
    """A one-line bar on standard error, only when that is a terminal."""

    def __init__(self, total, stream=sys.stderr):
        self.total = total
        self.done = 0
        self.stream = stream
        self.shown = stream.isatty()

    def advance(self, count):
        self.done += count
        if self.shown:
            width = 40
            filled = width * self.done // max(self.total, 1)
            self.stream.write(f"\r[{'#' * filled}{' ' * (width - filled)}] {self.done}/{self.total}")
            if self.done >= self.total:
                self.stream.write("\n")
            self.stream.flush()


def connect(scheduler, workers):
    from distributed import Client, LocalCluster

    if scheduler == "local":
        # Threads in this process (the reading releases the interpreter lock); the scheduler's web
        # page takes any free port on the loopback only.
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=False,
                               dashboard_address="127.0.0.1:0")
        return Client(cluster), cluster
    return Client(scheduler), None


def run(paths, symbology, client, out=sys.stdout, progress=None, chunk=8, extended=True, merge=False):
    """Reads `paths` on the cluster behind `client` (symbology None: every symbol of any), writes the
    lines in input order; returns the number of files that could not be read."""
    from distributed import as_completed

    chunks = [paths[i:i + chunk] for i in range(0, len(paths), chunk)]
    if symbology is None:
        futures = client.map(read_files_any, chunks, extended=extended, pure=False)
    else:
        futures = client.map(read_files, chunks, symbology=symbology, extended=extended, pure=False)
    held = []
    index_of = {future.key: index for index, future in enumerate(futures)}
    ready = {}
    next_chunk = 0
    errors = 0
    for future, lines in as_completed(futures, with_results=True):
        ready[index_of[future.key]] = lines
        if progress is not None:
            progress.advance(len(lines))
        while next_chunk in ready:
            for line in ready.pop(next_chunk):
                line["file"] = printable_path(line["file"])
                errors += line["status"] == "error" and line.get("error_kind", "image") == "image"
                if merge:
                    held.append(line)
                else:
                    out.write(dumps(line) + "\n")
            out.flush()
            next_chunk += 1
    for line in merge_lines(held):
        out.write(dumps(line) + "\n")
    return errors


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m plexore.batch",
                                     description="Reads picture files on a Dask cluster; one JSON line per file.")
    parser.add_argument("--scheduler", required=True,
                        help="scheduler address (tcp://host:port) or 'local' for a cluster in this process")
    parser.add_argument("--workers", type=int, default=2, help="workers of a local cluster (default 2)")
    parser.add_argument("--classic", action="store_true", help="classic attempts only, as `plexore -a FILE`")
    mode = parser.add_mutually_exclusive_group(required=True)
    for switch, name in SYMBOLOGIES.items():
        mode.add_argument(switch, dest="symbology", action="store_const", const=name, help=name)
    mode.add_argument("--any", dest="symbology", action="store_const", const="any",
                      help="every symbol of every symbology, one line per symbol")
    parser.add_argument("--merge", action="store_true",
                        help="with --any: structured-append sequences across the files joined")
    parser.add_argument("sources", nargs="+", metavar="FOLDER_OR_LIST")
    args = parser.parse_args(argv)
    try:
        paths = expand(args.sources)
    except OSError as error:
        parser.error(str(error))
    client, cluster = connect(args.scheduler, args.workers)
    try:
        symbology = None if args.symbology == "any" else args.symbology
        errors = run(paths, symbology, client, progress=Progress(len(paths)), extended=not args.classic,
                     merge=args.merge and symbology is None)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
