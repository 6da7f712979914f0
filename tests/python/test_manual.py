"""The manual page and the shell completion keep up with the command line: every switch the long
help names, and the environment variables the console reads."""

import re
import subprocess

from conftest import ROOT


def test_manual_and_completion_name_every_switch(console):
    help_text = subprocess.run([console, "--help"], capture_output=True, text=True, timeout=60).stdout
    switches = set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*|/\?)", help_text))
    assert {"-a", "-d", "-p", "--json", "--help", "--version", "/?"} <= switches
    manual = (ROOT / "docs" / "plexore.1").read_text().replace("\\-", "-")
    completion = (ROOT / "docs" / "plexore.bash-completion").read_text()
    for switch in switches:
        assert switch in manual, switch
        assert switch in completion, switch
    for variable in ("PLEXORE_CLASSIC", "PLEXORE_MAX_PIXELS", "XDG_CONFIG_HOME"):
        assert variable in manual, variable
