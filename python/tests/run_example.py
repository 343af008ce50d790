"""Runs one example as CI does: with a backend that draws into files, writing
into a temporary folder, and checks that it wrote every file it names.

    run_example.py EXAMPLE.py FILE...
"""

import pathlib
import subprocess
import sys
import tempfile


def main():
    example, expected = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory(prefix="catoptrix-example-") as out:
        done = subprocess.run([sys.executable, example, "--out", out])
        if done.returncode != 0:
            sys.exit(f"{example} exited with {done.returncode}")
        for name in expected:
            path = pathlib.Path(out) / name
            if not path.is_file() or path.stat().st_size == 0:
                sys.exit(f"{example} wrote no {name}")


if __name__ == "__main__":
    main()
