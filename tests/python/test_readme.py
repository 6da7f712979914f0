"""The README's examples: the library consumer shown there is the one the install test builds, and the
Python example runs as shown."""

import contextlib
import io
import re

from conftest import ROOT

EXAMPLE = re.compile(r"<!-- example: (\S+) -->\n```\w*\n(.*?)```", re.S)


def examples():
    found = EXAMPLE.findall((ROOT / "README.md").read_text())
    assert found, "README has no marked examples"
    return found


def test_files_shown_in_the_readme_are_the_tested_files():
    shown = [(name, body) for name, body in examples() if name != "python"]
    assert {name for name, _ in shown} == {"tests/install/consumer/consumer.cpp",
                                           "tests/install/consumer/CMakeLists.txt"}
    for name, body in shown:
        assert body == (ROOT / name).read_text(), name


def test_python_example_runs_and_prints_what_it_says(monkeypatch):
    code = [body for name, body in examples() if name == "python"]
    assert len(code) == 1
    monkeypatch.chdir(ROOT)
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code[0], "README.md", "exec"), {})
    lines = out.getvalue().splitlines()
    assert lines[0] == "9 This@ 31 Dead high"
    assert lines[1].startswith("b'9 This@ 31 Dead high' [(")
    assert lines[-1] == "None"
    # The comments in the example state the output.
    assert "# 9 This@ 31 Dead high" in code[0]
