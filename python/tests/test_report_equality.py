"""The module's figures are the report tool's, bit for bit: the whole JSON,
every spot of the CSV, the statistics and the through-focus curves."""

import csv
import io
import json
import math

import numpy as np
import pytest

import catoptrix
from conftest import GALLERY, report

# The built-in design with every bundle pattern, and each gallery design.
CASES = [(None, p) for p in (0, 1, 2, 3)] + [(path, 2) for path in GALLERY]
CASE_IDS = [f"{path.stem if path else 'builtin'}-pattern{p}" for path, p in CASES]


def design_of(path):
    return catoptrix.Design.load(path) if path else catoptrix.Design.builtin()


def design_args(path, pattern):
    return (["--design", path] if path else []) + ["--pattern", pattern]


@pytest.mark.parametrize("case", CASES, ids=CASE_IDS)
def test_json_is_the_report_tools_byte_for_byte(case):
    path, pattern = case
    scene = catoptrix.build(design_of(path), pattern=pattern)
    assert scene.to_json() == report("--json", *design_args(path, pattern)).stdout


def test_json_of_a_design_with_its_own_scale_is_the_report_tools(tmp_path):
    # A stated radius puts the report's lengths in mm; the module's JSON follows.
    design = catoptrix.Design.builtin().replace(radius_mm=1000.0, wavelength_nm=650.0)
    assert (design.radius_mm, design.wavelength_nm) == (1000.0, 650.0)
    path = tmp_path / "scaled.toml"
    design.save(path)
    expected = report("--json", "--design", path).stdout
    assert '"radiusMm":1000,' in expected and '"wavelengthNm":650,' in expected
    # Loaded from the file the tool read, the module names the same file.
    assert catoptrix.build(catoptrix.Design.load(path)).to_json() == expected


@pytest.mark.parametrize("path", [None, *GALLERY], ids=lambda p: p.stem if p else "builtin")
def test_spots_are_the_csv_spots_bit_for_bit(path, tmp_path):
    out = tmp_path / "spots.csv"
    report("--spots-csv", out, *design_args(path, 2))
    rows = list(csv.DictReader(io.StringIO(out.read_text())))
    scene = catoptrix.build(design_of(path))
    for focus in (1, 2):
        expected = [r for r in rows if r["focus"] == f"F{focus}"]
        spots = scene.spots(focus)
        assert len(spots) == len(expected) > 0
        # Shortest round-trip text reads back to the same double.
        assert spots["bundle"].tolist() == [int(r["bundle"]) for r in expected]
        assert spots["field"].tolist() == [float(r["field_arcmin"]) for r in expected]
        assert spots["ring"].tolist() == [int(r["ring"]) for r in expected]
        assert spots["ray"].tolist() == [int(r["ray"]) for r in expected]
        assert spots["x"].tolist() == [float(r["x_R"]) for r in expected]
        assert spots["y"].tolist() == [float(r["y_R"]) for r in expected]


def same(a, b):
    """Equal doubles, or both absent (null in the JSON, NaN in the array)."""
    if b is None:
        return math.isnan(a)
    return a == b


@pytest.mark.parametrize("path", [None, *GALLERY], ids=lambda p: p.stem if p else "builtin")
def test_statistics_are_the_json_statistics_bit_for_bit(path):
    expected = json.loads(report("--json", *design_args(path, 2)).stdout)["statistics"]
    scene = catoptrix.build(design_of(path))
    for focus in (1, 2):
        e = expected[f"F{focus}"]
        assert scene.focus(focus)["plane_z"] == e["planeZR"]
        assert scene.focus(focus)["airy_radius"] == e["airyRadiusR"]
        assert scene.focus(focus)["f_number"] == e["fNumber"]
        assert scene.focus(focus)["focal_length"] == e["focalLengthR"]
        rows = scene.statistics(focus)
        assert len(rows) == len(e["bundles"]) == 6
        for row, b in zip(rows, e["bundles"]):
            assert row["bundle"] == b["bundle"]
            assert row["field"] == b["fieldAngleArcmin"]
            assert (row["rays"], row["spots"]) == (b["rays"], b["spots"])
            chief = b["chiefR"]
            assert bool(row["has_chief"]) == (chief is not None)
            if chief is not None:
                assert [row["chief_x"], row["chief_y"]] == chief
            centroid = b["centroidR"] or [None, None]
            assert same(row["centroid_x"], centroid[0]) and same(row["centroid_y"], centroid[1])
            assert same(row["rms_radius"], b["rmsRadiusR"])
            assert same(row["geometric_radius"], b["geometricRadiusR"])
            assert same(row["rms_in_airy"], b["rmsInAiry"])
            assert same(row["geometric_in_airy"], b["geometricInAiry"])


def test_a_bundle_without_spots_has_nan_radii_as_the_report_has_null():
    from conftest import SOURCE_DIR

    path = SOURCE_DIR / "tests" / "designs" / "loses-two-fields.toml"
    rows = catoptrix.build(catoptrix.Design.load(path)).statistics(2)
    lost = rows[rows["spots"] == 0]
    assert lost["bundle"].tolist() == [3, 4]
    assert np.isnan(lost["rms_radius"]).all() and np.isnan(lost["centroid_x"]).all()
    assert not np.isnan(rows[rows["spots"] > 0]["rms_radius"]).any()


@pytest.mark.parametrize(
    "sweep",
    [((), (None, None)), (("--f2-range", "3e-5", "--f2-step", "1e-6"), (3e-5, 1e-6)),
     (("--f1-range", "2e-4"), (2e-4, None))],
    ids=["default", "f2-range-and-step", "f1-range-alone"],
)
def test_through_focus_is_the_reports_sweep_bit_for_bit(sweep):
    options, (half_range, step) = sweep
    expected = json.loads(report("--json", "--through-focus", *options).stdout)["throughFocus"]
    scene = catoptrix.build()
    focus = 1 if options and options[0].startswith("--f1") else 2
    got = scene.through_focus(focus, half_range=half_range or None, step=step)
    e = expected[f"F{focus}"]
    assert got["nominal_plane_z"] == e["nominalPlaneZR"]
    assert (got["half_range"], got["step"]) == (e["halfRangeR"], e["stepR"])
    assert got["offsets"].tolist() == e["offsetsR"]
    for b, eb in zip(got["bundles"], e["bundles"]):
        assert b["bundle"] == eb["bundle"]
        assert b["rms_radius"].tolist() == eb["rmsRadiusR"]
        assert b["geometric_radius"].tolist() == eb["geometricRadiusR"]
        assert b["best_offset"] == eb["best"]["offsetR"]
        assert b["best_rms_radius"] == eb["best"]["rmsRadiusR"]
        assert b["bracketed"] == eb["best"]["bracketed"]


def test_spots_on_a_moved_plane_match_the_statistics_there():
    # Spots and statistics on a plane off nominal come from the same tables;
    # the RMS radius about the centroid recomputed from the spots agrees.
    scene = catoptrix.build()
    plane = scene.focus(2)["plane_z"] + 2e-5
    spots = scene.spots(2, plane)
    stats = scene.statistics(2, plane)
    field = spots[spots["bundle"] == 4]
    x, y = field["x"] - field["x"].mean(), field["y"] - field["y"].mean()
    rms = math.sqrt(np.mean(x * x + y * y))
    assert stats[stats["bundle"] == 4]["rms_radius"][0] == pytest.approx(rms, rel=1e-9)
    assert not np.array_equal(spots["x"], scene.spots(2)["x"])
