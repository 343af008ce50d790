"""Builds side by side: serialised, each scene its own, no memory kept."""

import concurrent.futures
import gc

import numpy as np
import pytest

import catoptrix
from conftest import SOURCE_DIR

LONG_RELAY = SOURCE_DIR / "designs" / "long-relay.toml"


def sweep_designs():
    base = catoptrix.Design.load(LONG_RELAY)
    return [base.replace(quaternary_z=1.15 + 0.002 * i) for i in range(20)]


def figures(scene):
    return scene.to_json(), scene.spots(2).tobytes(), scene.statistics(2).tobytes()


def test_a_sweep_on_four_threads_equals_the_sweep_one_by_one():
    designs = sweep_designs()
    one_by_one = [figures(catoptrix.build(d, threads=1)) for d in designs]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        side_by_side = list(pool.map(lambda d: figures(catoptrix.build(d, threads=2)), designs))
    assert side_by_side == one_by_one
    # The sweep does move the figures: twenty designs, twenty reports.
    assert len({f[0] for f in one_by_one}) == 20


def test_a_scene_keeps_its_figures_after_a_later_build():
    first = catoptrix.build()
    json, spots = first.to_json(), first.spots(2)
    plane = first.focus(2)["plane_z"] + 1e-5
    off_nominal = first.spots(2, plane)
    other = catoptrix.build(catoptrix.Design.load(LONG_RELAY))
    assert other.to_json() != json
    assert first.to_json() == json
    assert np.array_equal(first.spots(2), spots)
    # Figures that need the ray tables again come back to the same bits.
    assert first.spots(2, plane).tobytes() == off_nominal.tobytes()
    assert other.spots(2, plane).tobytes() != off_nominal.tobytes()


def resident_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    pytest.skip("no VmRSS in /proc/self/status")


def test_five_hundred_builds_keep_resident_memory_flat():
    design = catoptrix.Design.load(LONG_RELAY)
    for _ in range(50):
        catoptrix.build(design).spots(2)
    gc.collect()
    before = resident_kib()
    for _ in range(500):
        catoptrix.build(design).spots(2)
    gc.collect()
    after = resident_kib()
    # A scene holds about 1 MB of copies; 500 of them kept would be 500 MB.
    assert after - before < 16 * 1024, f"resident memory grew from {before} to {after} KiB"


@pytest.mark.parametrize("bad", [{"pattern": 4}, {"pattern": -1}, {"threads": 0},
                                 {"threads": 1025}])
def test_a_bad_pattern_or_thread_count_is_a_value_error(bad):
    with pytest.raises(ValueError):
        catoptrix.build(**bad)


def test_wavefront_analyses_say_not_yet():
    scene = catoptrix.build(pattern=0)
    for analysis in (scene.wavefront, scene.psf, scene.mtf, scene.encircled_energy):
        with pytest.raises(NotImplementedError, match="not yet"):
            analysis()
