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
    # A scene holds about 0.6 MB of copies: 500 of them kept would be some 280 MB.
    assert after - before < 16 * 1024, f"resident memory grew from {before} to {after} KiB"


@pytest.mark.parametrize("bad", [{"pattern": 4}, {"pattern": -1}, {"threads": 0},
                                 {"threads": 1025}])
def test_a_bad_pattern_or_thread_count_is_a_value_error(bad):
    with pytest.raises(ValueError):
        catoptrix.build(**bad)


def test_the_surfaces_profiles_are_in_model_coordinates():
    # The design rays meet each mirror at its vertex next to the axis, and the
    # vertex figures are the design's: z from the primary's centre.
    design = catoptrix.Design.load(LONG_RELAY)
    surfaces = catoptrix.build(design).surfaces
    vertices = [1.0, design.secondary_z, design.tertiary_z, design.quaternary_z]
    for s, vertex in zip(surfaces, vertices):
        assert s["profile_z"][0] == pytest.approx(vertex, abs=1e-6)
        assert s["profile_y"].shape == s["profile_z"].shape == (4849,)  # the fan rays in use
        assert s["vertex_z"] == pytest.approx(vertex, abs=1e-12)


def test_the_plots_draw_the_scenes_spots(tmp_path):
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import catoptrix.plot

    scene = catoptrix.build()
    figure = catoptrix.plot.spot_matrix(scene)
    panels = figure.axes
    assert len(panels) == 12
    # F2's 2′ panel: the spots about their centroid, then the Airy circle.
    row = scene.statistics(2)[5]
    spots = scene.spots(2)
    mine = spots[spots["bundle"] == 4]
    drawn = panels[11].lines[0].get_xydata()
    assert np.array_equal(drawn[:, 0], mine["x"] - row["centroid_x"])
    circle = panels[11].lines[1].get_xydata()
    assert np.hypot(circle[:, 0], circle[:, 1]) == pytest.approx(scene.focus(2)["airy_radius"])
    for draw in (catoptrix.plot.through_focus, catoptrix.plot.section):
        draw(scene).savefig(tmp_path / "figure.png")
    assert (tmp_path / "figure.png").stat().st_size > 0
    with pytest.raises(ValueError):
        catoptrix.plot.spot_matrix(catoptrix.build(pattern=0))
