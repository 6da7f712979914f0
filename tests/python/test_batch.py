"""plexore.batch: the JSON lines, a local Dask cluster of two workers, and the command line."""

import io
import json
import os
import subprocess
import sys

import pytest

from conftest import ROOT, SAMPLE_READINGS, SAMPLES
from plexore import batch


class FakeResult:
    def __init__(self, data, position=None):
        self.bytes = data
        self.position = position


def test_record_statuses_and_fields():
    corners = [(1, 2), (3, 2), (3, 4), (1, 4)]
    cases = [
        (FakeResult(b"hi", corners), True,
         {"file": "f", "symbology": "aztec", "status": "ok", "bytes_hex": "6869", "text": "hi",
          "position": [[1, 2], [3, 2], [3, 4], [1, 4]]}),
        (FakeResult(b"\xe9t\xe9"), True,  # not UTF-8: no text
         {"file": "f", "symbology": "aztec", "status": "ok", "bytes_hex": "e974e9", "position": None}),
        (FakeResult(b""), True,
         {"file": "f", "symbology": "aztec", "status": "no-data", "bytes_hex": "", "text": "", "position": None}),
        (None, True,
         {"file": "f", "symbology": "aztec", "status": "no-code", "bytes_hex": "", "text": "", "position": None}),
        (None, False,
         {"file": "f", "symbology": "aztec", "status": "error", "bytes_hex": "", "text": "", "position": None,
          "reason": "not a regular file"}),
    ]
    for result, readable, expected in cases:
        line = batch.record("f", "aztec", result, readable, reason="not a regular file")
        assert line == expected
        assert list(line) == list(expected)  # the console's key order
    assert batch.dumps({"text": 'a"\u00e9\n'}) == '{"text":"a\\"\u00e9\\n"}'


@pytest.fixture(scope="module")
def client():
    distributed = pytest.importorskip("distributed")
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=False,
                                       dashboard_address="127.0.0.1:0")
    client = distributed.Client(cluster.scheduler_address)  # through the scheduler's address
    yield client
    client.close()
    cluster.close()


def test_two_workers_read_every_sample_in_input_order(client, tmp_path):
    assert len(client.scheduler_info()["workers"]) == 2
    missing = str(tmp_path / "missing.png")
    for name, symbology, expected in SAMPLE_READINGS:
        paths = [str(SAMPLES / n) for n, _, _ in SAMPLE_READINGS] * 4 + [missing]
        out = io.StringIO()
        errors = batch.run(paths, symbology, client, out=out, chunk=2)
        lines = [json.loads(line) for line in out.getvalue().splitlines()]
        assert [line["file"] for line in lines] == paths
        assert errors == 1
        for line in lines:
            if line["file"] == missing:
                assert line["status"] == "error"
            elif os.path.basename(line["file"]) == name:
                assert line["status"] == "ok"
                assert bytes.fromhex(line["bytes_hex"]) == expected
                assert line["text"] == expected.decode()
            else:
                assert line["status"] == "no-code"


def test_folders_and_lists_expand_in_order(tmp_path):
    listing = tmp_path / "list.txt"
    listing.write_text("b.png\n\na.png\n")
    folder_paths = batch.expand([str(SAMPLES)])
    assert folder_paths == sorted(folder_paths)
    assert {os.path.basename(p) for p in folder_paths} >= {n.encode() for n, _, _ in SAMPLE_READINGS}
    assert batch.expand([str(listing), "-"], stdin=io.BytesIO(b"c.png\r\n")) == [b"b.png", b"a.png", b"c.png"]


def run_batch(*arguments, **options):
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(sys.path)
    return subprocess.run([sys.executable, "-m", "plexore.batch", *arguments], capture_output=True,
                          text=True, env=env, timeout=300, **options)


def test_command_line_matches_the_console_json(console, tmp_path):
    listing = tmp_path / "list.txt"
    files = [str(SAMPLES / name) for name, _, _ in SAMPLE_READINGS]
    listing.write_text("\n".join(files) + "\n")
    for switch in ("-a", "-d", "-p"):
        done = run_batch("--scheduler", "local", switch, str(listing))
        assert done.returncode == 0, done.stderr
        assert done.stderr == ""  # not a terminal: no progress bar
        expected = subprocess.run([console, "--json", switch, *files], capture_output=True, timeout=120)
        assert expected.returncode == 0
        assert done.stdout.encode() == expected.stdout


def test_command_line_errors(tmp_path):
    listing = tmp_path / "list.txt"
    listing.write_text(str(tmp_path / "missing.png") + "\n")
    done = run_batch("--scheduler", "local", "-d", str(listing))
    assert done.returncode == 1
    assert json.loads(done.stdout)["status"] == "error"
    assert run_batch("--scheduler", "local", str(listing)).returncode == 2  # no symbology
    assert run_batch("--scheduler", "local", "-d", str(tmp_path / "no-such-list")).returncode == 2


def test_any_symbology_and_merged_sequences_match_the_console_json(console, tmp_path):
    import shutil
    if shutil.which("zint") is None:
        pytest.skip("zint is not installed")
    # A structured-append sequence of three Data Matrix symbols over three files, and the samples.
    files = [str(SAMPLES / name) for name, _, _ in SAMPLE_READINGS]
    for index, part in enumerate(["Split ", "over three ", "pictures."], start=1):
        path = tmp_path / f"part{index}.png"
        subprocess.run(["zint", "-b", "DATAMATRIX", "--structapp", f"{index},3,1001", "--scale", "3",
                        "-d", part, "-o", str(path)], check=True, capture_output=True)
        files.append(str(path))
    files.reverse()  # the sequence in any order
    listing = tmp_path / "list.txt"
    listing.write_text("\n".join(files) + "\n")
    for extra in ([], ["--merge"]):
        done = run_batch("--scheduler", "local", "--any", *extra, str(listing))
        assert done.returncode == 0, done.stderr
        expected = subprocess.run([console, "--json", "--multi", *extra, *files], capture_output=True, timeout=120)
        assert done.stdout.encode() == expected.stdout
    lines = [json.loads(line) for line in done.stdout.splitlines()]
    assert lines[-1]["text"] == "Split over three pictures." and lines[-1]["append_count"] == 3
    assert len(lines) == 4
    incomplete = tmp_path / "incomplete.txt"
    incomplete.write_text("\n".join(files[:2]) + "\n")
    last = json.loads(run_batch("--scheduler", "local", "--any", "--merge", str(incomplete)).stdout.splitlines()[-1])
    assert last["error_kind"] == "incomplete" and "missing symbol 1 of 3" in last["error"]


def test_every_awkward_file_gets_its_line_as_the_console_gives_it(console, awkward_files, tmp_path):
    folder, files = awkward_files
    listing = tmp_path / "list.txt"
    listing.write_bytes(b"".join(path + b"\n" for path, _ in files))
    expected = subprocess.run([console, "--json", "-d", *(path for path, _ in files)], capture_output=True,
                              timeout=120)
    for source in (folder, os.fsencode(listing)):  # the folder, and a list naming the same files
        done = subprocess.run([sys.executable, "-m", "plexore.batch", "--scheduler", "local", "-d", source],
                              capture_output=True, env={**os.environ, "PYTHONPATH": os.pathsep.join(sys.path)},
                              timeout=300)
        assert done.returncode == 1, done.stderr
        assert done.stdout == expected.stdout
    lines = [json.loads(line) for line in expected.stdout.splitlines()]
    assert len(lines) == len(files)
    for line, (_, reason) in zip(lines, files):
        assert (line["status"] == "error") == (reason is not None)
        assert (reason or "") in line.get("reason", "")


def test_sources_that_are_no_folder_or_list_are_refused(tmp_path):
    fifo = tmp_path / "list-fifo"
    os.mkfifo(fifo)
    for source, message in ((str(SAMPLES / "datamatrix-18x18.png"), "a picture, not a folder or a list"),
                            (str(fifo), "not a folder or a regular list file")):
        done = run_batch("--scheduler", "local", "-d", source)
        assert done.returncode == 2
        assert message in done.stderr
        assert done.stdout == ""


def test_output_that_cannot_be_written_fails_the_batch():
    with open("/dev/full", "w") as full:
        done = subprocess.run([sys.executable, "-m", "plexore.batch", "--scheduler", "local", "-d", str(SAMPLES)],
                              stdout=full, stderr=subprocess.PIPE, text=True, timeout=300,
                              env={**os.environ, "PYTHONPATH": os.pathsep.join(sys.path)})
    assert done.returncode == 3
    assert "cannot write the output" in done.stderr


def test_memory_stays_with_the_workers_not_the_files(monkeypatch):
    """Chunks out on the cluster at once never exceed CHUNKS_PER_WORKER per worker."""
    out_at_once = []

    class Future:
        def __init__(self, key, value):
            self.key, self.value = key, value

        def result(self):
            return self.value

        def release(self):
            pass

    class Client:
        outstanding = 0

        def scheduler_info(self):
            return {"workers": {"a": {"nthreads": 1}, "b": {"nthreads": 1}}}

        def submit(self, function, paths, *args, pure):
            Client.outstanding += 1
            out_at_once.append(Client.outstanding)
            return Future(len(out_at_once), [batch.record(p, "aztec", None) for p in paths])

    class AsCompleted:
        def __init__(self):
            self.futures = []

        def add(self, future):
            self.futures.append(future)

        def __iter__(self):
            while self.futures:
                Client.outstanding -= 1
                yield self.futures.pop(0)

    import distributed
    monkeypatch.setattr(distributed, "as_completed", AsCompleted)
    out = io.StringIO()
    paths = [f"p{i}.png" for i in range(100)]
    batch.run(paths, "aztec", Client(), out=out, chunk=3)
    assert [json.loads(line)["file"] for line in out.getvalue().splitlines()] == paths
    assert max(out_at_once) == 2 * batch.CHUNKS_PER_WORKER
