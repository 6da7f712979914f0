"""plexore --json as a process: every line valid JSON (read with Python's json module), the fields,
the exit status, and names that JSON must escape."""

import json
import os
import random
import shutil
import subprocess

from conftest import SAMPLE_READINGS, SAMPLES


def run(console, *arguments):
    return subprocess.run([console, *arguments], capture_output=True, timeout=120)


def test_one_json_line_per_file_in_order(console, tmp_path):
    odd = tmp_path / 'quote " back\\ slash, space and \u00e9.png'
    shutil.copy(SAMPLES / "aztec-compact-L3.png", odd)
    not_picture = tmp_path / "text.png"
    not_picture.write_text("no picture")
    files = [str(SAMPLES / name) for name, _, _ in SAMPLE_READINGS] + [str(odd), str(not_picture)]
    for switch, symbology in (("-a", "aztec"), ("-d", "datamatrix"), ("-p", "pdf417")):
        done = run(console, "--json", switch, *files)
        assert done.returncode == 1  # the text file is no picture
        assert done.stderr == b""
        lines = [json.loads(line) for line in done.stdout.decode("utf-8").splitlines()]
        assert [line["file"] for line in lines] == files
        for line in lines:
            reason = ["reason"] if line["status"] == "error" else []
            assert list(line) == ["file", "symbology", "status", "bytes_hex", "text", "position"] + reason
            assert line["symbology"] == symbology
        expected = {str(SAMPLES / name): data for name, s, data in SAMPLE_READINGS if s == symbology}
        if symbology == "aztec":
            expected[str(odd)] = SAMPLE_READINGS[0][2]
        for line in lines:
            if line["file"] == str(not_picture):
                assert (line["status"], line["bytes_hex"], line["position"]) == ("error", "", None)
            elif line["file"] in expected:
                assert line["status"] == "ok"
                assert bytes.fromhex(line["bytes_hex"]) == expected[line["file"]]
                assert line["text"] == expected[line["file"]].decode()
                if symbology != "pdf417":  # the classic PDF417 decoder reports no corners
                    assert len(line["position"]) == 4 and all(len(c) == 2 for c in line["position"])
            else:
                assert (line["status"], line["bytes_hex"], line["text"]) == ("no-code", "", "")


def test_exit_zero_when_every_file_is_a_picture_and_two_for_wrong_use(console):
    sample = str(SAMPLES / "pdf417-3x17.png")
    done = run(console, "--json", "-p", sample)
    assert done.returncode == 0
    line = json.loads(done.stdout)
    assert line["text"] == SAMPLE_READINGS[2][2].decode()  # holds a quote, escaped in the line
    assert b'\\"' in done.stdout
    for arguments in (["--json"], ["--json", "-p"], ["--json", "-x", sample], ["--json", "-A", sample]):
        wrong = run(console, *arguments)
        assert wrong.returncode == 2, arguments
        assert wrong.stdout == b""
        assert b"usage" in wrong.stderr


def test_json_options_read_every_symbology_and_say_why_a_file_failed(console, tmp_path):
    files = [str(SAMPLES / name) for name, _, _ in SAMPLE_READINGS]
    done = run(console, "--json", *files, str(tmp_path / "missing.png"))
    assert done.returncode == 1
    lines = [json.loads(line) for line in done.stdout.decode("utf-8").splitlines()]
    assert [(line["symbology"], line["text"].encode()) for line in lines[:3]] == \
        [(s, data) for _, s, data in SAMPLE_READINGS]
    assert lines[0]["symbology_identifier"] == "]z0" and lines[0]["orientation"] == 0
    assert lines[3] == {"file": str(tmp_path / "missing.png"), "status": "error", "error_kind": "image",
                        "error": "no such file"}
    only = [json.loads(line) for line in run(console, "--json", "--formats", "d", *files).stdout.splitlines()]
    assert [line["status"] for line in only] == ["no-code", "ok", "no-code"]
    with open(files[1], "rb") as picture:
        piped = subprocess.run([console, "--json", "--text-mode", "hex", "-"], stdin=picture, capture_output=True)
    line = json.loads(piped.stdout)
    assert line["text"] == line["bytes_hex"] and line["file"] == "-"
    assert run(console, "--json", "--formats", "q", files[0]).returncode == 2


def test_read_mode_prints_a_block_per_symbol_and_draws_them(console, tmp_path):
    files = [str(SAMPLES / name) for name, _, _ in SAMPLE_READINGS]
    annotated = tmp_path / "found.png"
    done = run(console, "read", "--annotate", str(annotated), files[0], str(tmp_path / "missing.png"))
    assert done.returncode == 1
    blocks = done.stdout.decode("utf-8").split("\n\n")
    assert blocks[0].splitlines()[:3] == [f"file: {files[0]}", "symbology: Aztec Code (aztec-compact), ]z0",
                                          "text: " + SAMPLE_READINGS[0][2].decode()]
    assert "orientation: 0 degrees" in blocks[0] and "error correction: " in blocks[0]
    assert blocks[1] == f"file: {tmp_path / 'missing.png'}\nerror: no such file\n"
    import cv2
    drawn = cv2.imread(str(annotated))
    assert drawn is not None and drawn.shape[:2] == cv2.imread(files[0]).shape[:2]
    assert run(console, "read", "--formats", "x", files[0]).returncode == 2


def test_readers_side_by_side_write_the_lines_of_one_reader_in_input_order(console, tmp_path):
    # Files of very different cost (a large picture first, then small ones), repeated and shuffled
    # from a seed, so that later files finish before earlier ones; with zint, a structured-append
    # sequence among them, so that the merged line after the last file depends on the order too.
    large = tmp_path / "large.png"
    subprocess.run(["/usr/bin/python3", "-c", (
        "import sys, cv2, numpy as np; rng = np.random.default_rng(3);"
        "cv2.imwrite(sys.argv[1], rng.integers(0, 256, (1500, 2000), dtype=np.uint8))"), str(large)], check=True)
    not_picture = tmp_path / "text.png"
    not_picture.write_text("no picture")
    pool = [str(SAMPLES / name) for name, _, _ in SAMPLE_READINGS] + [str(not_picture)]
    chosen = random.Random(26).choices(pool, k=40)
    parts = []
    if shutil.which("zint") is not None:
        for index, part in enumerate(["Read ", "side by ", "side."], start=1):
            path = tmp_path / f"part{index}.png"
            subprocess.run(["zint", "-b", "DATAMATRIX", "--structapp", f"{index},3,2002", "--scale", "3",
                            "-d", part, "-o", str(path)], check=True, capture_output=True)
            parts.append(str(path))
        chosen[5:5], chosen[20:20], chosen[35:35] = [parts[2]], [parts[0]], [parts[1]]
    files = [str(large)] + chosen + [str(large)]
    # The classic form per symbology, and the options form: any symbology, and every symbol with the
    # sequence merged.
    for form in (["-a"], ["-d"], ["-p"], [], ["--multi", "--merge"]):
        outputs = []
        for jobs in ("1", "4"):
            done = subprocess.run([console, "--json", *form, *files], capture_output=True, timeout=300,
                                  env={**os.environ, "PLEXORE_JOBS": jobs})
            assert done.returncode == 1 and done.stderr == b"", form
            outputs.append(done.stdout)
        assert outputs[1] == outputs[0], form
        lines = [json.loads(line) for line in outputs[1].decode().splitlines()]
        if "--merge" not in form:
            assert [line["file"] for line in lines] == files, form
        elif parts:
            assert [line["file"] for line in lines[:-1]] == [f for f in files if f not in parts], form
            assert (lines[-1]["file"], lines[-1]["text"]) == (parts[2], "Read side by side."), form


def test_files_that_are_no_pictures_get_a_reason_and_never_block(console, awkward_files):
    _, files = awkward_files
    done = subprocess.run([console, "--json", "-d", *(path for path, _ in files)], capture_output=True,
                          timeout=60)
    assert done.returncode == 1
    lines = [json.loads(line) for line in done.stdout.decode("utf-8").splitlines()]
    assert len(lines) == len(files)
    for line, (path, reason) in zip(lines, files):
        assert line["file"] == path.decode("utf-8", "replace")
        if reason is None:
            assert line["status"] == "ok" and line["text"] == SAMPLE_READINGS[1][2].decode()
        else:
            assert line["status"] == "error" and reason in line["reason"], line


def test_output_that_cannot_be_written_fails_the_run(console):
    sample = str(SAMPLES / "datamatrix-18x18.png")
    # One reader and a pool of them, in the classic form and the options form.
    for form in (["-d"], [], ["--multi", "--merge"]):
        for jobs in ("1", "4"):
            with open("/dev/full", "wb") as full:
                done = subprocess.run([console, "--json", *form, *[sample] * 8], stdout=full,
                                      stderr=subprocess.PIPE, timeout=60, env={**os.environ, "PLEXORE_JOBS": jobs})
            assert done.returncode == 3, (form, jobs)
            assert b"cannot write" in done.stderr, (form, jobs)
