"""Reads many picture files on a Dask distributed cluster and prints one JSON line per file, the same
lines as `plexore --json`:

    python3 -m plexore.batch --scheduler local -d FOLDER_OR_LIST...
    python3 -m plexore.batch --scheduler tcp://host:8786 -a pictures.txt
    python3 -m plexore.batch --scheduler local --any [--merge] FOLDER_OR_LIST...

With --any every symbol of every symbology, one line per symbol, the lines of `plexore --json --multi`;
--merge joins the structured-append sequences found across all the files into one line each, as
`plexore --json --multi --merge` does.

A folder stands for its entries with a picture file's suffix (sorted by name; a subfolder, FIFO or
broken link so named gets an error line); any other file is a list of paths, one per line ("-" reads
the list from standard input). A picture given in place of a folder or list is refused. Names are
handled as bytes, so names that are not UTF-8 are read too. Every path gets one line, in input order,
an `error` line with a `reason` for what cannot be read; a progress bar goes to standard error when it
is a terminal. Exit status: 0 when every file was read (whether or not it held a symbol), 1 when some
file could not be read as a picture, 2 for a wrong command line, 3 when the output could not be
written.
"""

import argparse
import json
import os
import stat
import sys

PICTURE_SUFFIXES = {".png", ".jpg", ".jpeg", ".jpe", ".bmp", ".dib", ".tif", ".tiff", ".webp",
                    ".pgm", ".ppm", ".pbm", ".pnm", ".jp2", ".sr", ".ras", ".exr", ".hdr", ".pic"}
SYMBOLOGIES = {"-a": "aztec", "-d": "datamatrix", "-p": "pdf417"}
# Chunks waiting on the cluster or for their turn in the output, per worker: the memory a batch
# holds grows with the workers, never with the number of files.
CHUNKS_PER_WORKER = 2
NOT_READ = "not a picture this program reads"  # the console's reason


class SourceError(Exception):
    """A folder or list that cannot stand for paths."""


def record(path, symbology, result=None, readable=True, reason=None):
    """The batch line of one file as a dict, keys in the order of the console's output.

    `result` is a plexore.Result or None (no symbol read); `readable` is False when the file could not
    be read as a picture, for `reason`. Status: ok (a symbol with data), no-data (a symbol without
    data), no-code (no symbol read), error (no picture)."""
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
    if not readable:
        line["reason"] = reason or NOT_READ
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


def image_error(path, reason):
    """The line of a file that gives no picture, in the words of `plexore --json` with options."""
    if "too large" in reason:
        words = "too large"
    elif not os.path.lexists(path):
        words = "no such file"
    else:
        words = "not a picture"
    return {"file": path, "status": "error", "error_kind": "image", "error": words}


def read_file_any(path, extended=True, max_pixels=None):
    """Every symbol of one picture file: its lines (one saying no-code or error when there is none)."""
    import plexore

    max_pixels = max_pixels or plexore.DEFAULT_MAX_PIXELS
    try:
        image, reason = load_file_picture(path, max_pixels)
        if image is None:
            return [image_error(path, reason)]
        results = plexore.read_barcodes(image, extended=extended, max_pixels=max_pixels)
    except (OSError, ValueError, MemoryError) as error:
        return [image_error(path, str(error) or type(error).__name__)]
    if not results:
        return [{"file": path, "status": "no-code", "position": None}]
    return [record_symbol(path, result) for result in results]


def read_files_any(paths, extended=True, max_pixels=None):
    return [line for path in paths for line in read_file_any(path, extended, max_pixels)]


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


def load_other_format(path, max_pixels):
    """A picture in a format the program's reader leaves to OpenCV (it has checked that the path is a
    regular file), from its bytes: OpenCV's own loader is never given a name."""
    import cv2
    import numpy

    with open(path, "rb") as file:
        data = numpy.frombuffer(file.read(), dtype=numpy.uint8)
    image = cv2.imdecode(data, cv2.IMREAD_COLOR | cv2.IMREAD_IGNORE_ORIENTATION) if data.size else None
    if image is None:
        return None, NOT_READ
    if image.shape[0] * image.shape[1] > max_pixels:
        return None, f"picture too large: more than {max_pixels} pixels"
    return image, None


def load_file_picture(path, max_pixels):
    """A picture file as the program loads it: (picture, None), or (None, why not)."""
    import plexore

    try:
        return plexore.load_picture(path, max_pixels=max_pixels), None
    except plexore.PictureError as error:
        if error.status != "not supported":
            return None, str(error)
    return load_other_format(path, max_pixels)


def read_file(path, symbology, extended=True, max_pixels=None):
    """Reads one picture file (str or bytes) as the console does and returns its line."""
    import plexore

    max_pixels = max_pixels or plexore.DEFAULT_MAX_PIXELS
    try:
        image, reason = load_file_picture(path, max_pixels)
        if image is None:
            return record(path, symbology, readable=False, reason=reason)
        return record(path, symbology,
                      plexore.read_barcode(image, symbology, extended=extended, max_pixels=max_pixels))
    except (OSError, ValueError, MemoryError) as error:
        # One file's trouble is its own line; the batch goes on.
        return record(path, symbology, readable=False, reason=str(error) or type(error).__name__)


def read_files(paths, symbology, extended=True, max_pixels=None):
    return [read_file(path, symbology, extended, max_pixels) for path in paths]


def printable_path(path):
    # A name that is not UTF-8 is shown with replacement characters, as the console shows it.
    return os.fsencode(path).decode("utf-8", "replace")


def list_lines(stream):
    return [line.rstrip(b"\r\n") for line in stream if line.strip()]


def expand_folder(folder):
    names = sorted(name for name in os.listdir(folder)
                   if os.path.splitext(name)[1].lower() in {s.encode() for s in PICTURE_SUFFIXES})
    return [os.path.join(folder, name) for name in names]


def expand(sources, stdin=None):
    """The picture paths (bytes) named by folders and list files, in order. Raises SourceError for
    a source that is a picture, no folder or regular file, or cannot be read."""
    import plexore

    paths = []
    for source in sources:
        source = os.fsencode(source)
        if source == b"-":
            paths.extend(list_lines(stdin if stdin is not None else sys.stdin.buffer))
            continue
        try:
            mode = os.stat(source).st_mode
        except OSError as error:
            raise SourceError(f"{printable_path(source)}: {error.strerror}") from None
        if stat.S_ISDIR(mode):
            paths.extend(expand_folder(source))
        elif not stat.S_ISREG(mode):
            # Never opened: a FIFO would block. A list on standard input comes as "-".
            raise SourceError(f"{printable_path(source)}: not a folder or a regular list file")
        elif plexore.is_picture_file(source):
            raise SourceError(f"{printable_path(source)}: a picture, not a folder or a list of paths "
                              "(give its folder, or a list file naming it)")
        else:
            try:
                with open(source, "rb") as listing:
                    paths.extend(list_lines(listing))
            except OSError as error:
                raise SourceError(f"{printable_path(source)}: {error.strerror}") from None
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


def worker_count(client):
    try:
        return max(1, sum(w.get("nthreads", 1) for w in client.scheduler_info()["workers"].values()))
    except (KeyError, TypeError, AttributeError):
        return 1


def run(paths, symbology, client, out=sys.stdout, progress=None, chunk=8, extended=True, max_pixels=None,
        merge=False):
    """Reads `paths` on the cluster behind `client` (symbology None: every symbol of any; merge: the
    structured-append sequences joined at the end), writes the lines in input order; returns the
    number of files that could not be read. At most CHUNKS_PER_WORKER chunks per worker are out at
    once, so the lines waiting for their turn stay few."""
    from distributed import as_completed

    chunks = [paths[i:i + chunk] for i in range(0, len(paths), chunk)]
    window = CHUNKS_PER_WORKER * worker_count(client)
    submitted = 0
    index_of = {}
    pending = as_completed()

    def submit():
        nonlocal submitted
        if symbology is None:
            future = client.submit(read_files_any, chunks[submitted], extended, max_pixels, pure=False)
        else:
            future = client.submit(read_files, chunks[submitted], symbology, extended, max_pixels, pure=False)
        index_of[future.key] = submitted
        pending.add(future)
        submitted += 1

    held = []
    while submitted < min(window, len(chunks)):
        submit()
    ready = {}
    next_chunk = 0
    errors = 0
    for future in pending:
        index = index_of.pop(future.key)
        try:
            ready[index] = future.result()
        except Exception as error:  # a worker lost, or the task failed: every file still gets its line
            ready[index] = [record(path, symbology, readable=False, reason=f"not read: {error}")
                            if symbology is not None else
                            {"file": path, "status": "error", "error_kind": "image", "error": f"not read: {error}"}
                            for path in chunks[index]]
        future.release()
        if progress is not None:
            progress.advance(len(ready[index]))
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
        if submitted < len(chunks):
            submit()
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
    parser.add_argument("--max-pixels", type=int, default=None,
                        help="picture budget: larger pictures are refused before decoding (default 2^28)")
    mode = parser.add_mutually_exclusive_group(required=True)
    for switch, name in SYMBOLOGIES.items():
        mode.add_argument(switch, dest="symbology", action="store_const", const=name, help=name)
    mode.add_argument("--any", dest="symbology", action="store_const", const="any",
                      help="every symbol of every symbology, one line per symbol")
    parser.add_argument("--merge", action="store_true",
                        help="with --any: structured-append sequences across the files joined")
    parser.add_argument("sources", nargs="+", metavar="FOLDER_OR_LIST")
    args = parser.parse_args(argv)
    if args.max_pixels is not None and args.max_pixels < 1:
        parser.error("--max-pixels must be positive")
    try:
        paths = expand([os.fsencode(source) for source in args.sources])
    except SourceError as error:
        parser.error(str(error))
    client, cluster = connect(args.scheduler, args.workers)
    try:
        symbology = None if args.symbology == "any" else args.symbology
        errors = run(paths, symbology, client, progress=Progress(len(paths)), extended=not args.classic,
                     max_pixels=args.max_pixels, merge=args.merge and symbology is None)
    except OSError as error:  # the output itself: a full disk, a closed pipe
        print(f"plexore.batch: cannot write the output: {error}", file=sys.stderr)
        return 3
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
