"""Reads many picture files on a Dask distributed cluster and prints one JSON line per file, the same
lines as `plexore --json`:

    python3 -m plexore.batch --scheduler local -d FOLDER_OR_LIST...
    python3 -m plexore.batch --scheduler tcp://host:8786 -a pictures.txt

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


def run(paths, symbology, client, out=sys.stdout, progress=None, chunk=8, extended=True):
    """Reads `paths` on the cluster behind `client`, writes the lines in input order; returns the
    number of files that could not be read."""
    from distributed import as_completed

    chunks = [paths[i:i + chunk] for i in range(0, len(paths), chunk)]
    futures = client.map(read_files, chunks, symbology=symbology, extended=extended, pure=False)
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
                errors += line["status"] == "error"
                out.write(dumps(line) + "\n")
            out.flush()
            next_chunk += 1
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
    parser.add_argument("sources", nargs="+", metavar="FOLDER_OR_LIST")
    args = parser.parse_args(argv)
    try:
        paths = expand(args.sources)
    except OSError as error:
        parser.error(str(error))
    client, cluster = connect(args.scheduler, args.workers)
    try:
        errors = run(paths, args.symbology, client, progress=Progress(len(paths)), extended=not args.classic)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
