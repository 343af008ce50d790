"""What the tests share: the report tool they compare with, and the gallery."""

import os
import pathlib
import subprocess

import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("CATOPTRIX_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
GALLERY = sorted((SOURCE_DIR / "designs").glob("*.toml"))


def report(*args, check=True):
    """Runs catoptrix-report and returns its completed process (text)."""
    tool = os.environ.get("CATOPTRIX_REPORT")
    if not tool:
        pytest.skip("CATOPTRIX_REPORT names no report tool")
    done = subprocess.run([tool, "--quiet", *map(str, args)], capture_output=True, text=True)
    if check:
        assert done.returncode == 0, done.stderr
    return done
