"""The module as a user gets it: from `cmake --install` and from the Debian
package, imported by Debian's interpreter from where it looks."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

BUILD_DIR = os.environ.get("CATOPTRIX_BUILD_DIR")
DIST = pathlib.Path("lib/python3/dist-packages")

# Builds the built-in design from the installed package and prints where the
# package was found and the first line of its JSON.
PROBE = ("import catoptrix; s = catoptrix.build(threads=1); "
         "print(catoptrix.__file__); print(s.to_json().splitlines()[1])")


def run_installed(site):
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = str(site)
    done = subprocess.run([sys.executable, "-c", PROBE], capture_output=True, text=True,
                          env=env, cwd=site)
    assert done.returncode == 0, done.stderr
    where, first = done.stdout.splitlines()
    assert pathlib.Path(where).resolve().is_relative_to(site.resolve())
    assert first == '  "pattern":2,'


@pytest.fixture
def build_dir():
    if not BUILD_DIR:
        pytest.skip("CATOPTRIX_BUILD_DIR names no build folder")
    return pathlib.Path(BUILD_DIR)


def test_cmake_install_puts_the_module_where_debians_python_looks(build_dir, tmp_path):
    subprocess.run(["cmake", "--install", build_dir, "--prefix", tmp_path], check=True,
                   capture_output=True)
    site = tmp_path / DIST
    assert (site / "catoptrix" / "__init__.pyi").is_file()
    run_installed(site)


def test_the_debian_package_holds_the_module_and_depends_on_numpy(build_dir, tmp_path):
    if not shutil.which("dpkg-deb"):
        pytest.skip("no dpkg-deb")
    subprocess.run(["cpack", "--config", build_dir / "CPackConfig.cmake", "-B", tmp_path],
                   check=True, capture_output=True)
    (deb,) = tmp_path.glob("*.deb")
    depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], capture_output=True,
                             text=True, check=True).stdout
    assert "python3-numpy" in depends and "python3 (>= 3." in depends
    root = tmp_path / "root"
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    run_installed(root / "usr" / DIST)
