"""The wavefront figures are the report tool's, bit for bit, and the arrays
behind its pictures (OPD maps, PSF, MTF, encircled energy) carry their axes
in the units they state."""

import concurrent.futures
import json

import numpy as np
import pytest

import catoptrix
from conftest import SOURCE_DIR, report

LONG_RELAY = SOURCE_DIR / "designs" / "long-relay.toml"
WIDE_FIELD = SOURCE_DIR / "designs" / "wide-field.toml"


def without_maps(figures):
    """The figures as the report tool's JSON holds them: the OPD maps taken out."""
    for focus in ("F1", "F2"):
        for field in figures[focus]["fields"]:
            field.pop("opdMap", None)
    return figures


def tool_figures(*args):
    return json.loads(report("--wavefront", "--json", *map(str, args)).stdout)["wavefront"]


def exact(figures):
    # repr of every float, so that -0.0 and 0.0 differ, as their bits do.
    return json.dumps(figures, sort_keys=True)


# (design file or None, pattern, the module's arguments, the tool's options)
CASES = [
    (None, 2, {}, []),
    (LONG_RELAY, 2, {}, []),
    (WIDE_FIELD, 3, {"pupil_samples": 40, "field_samples": 3},
     ["--pupil-samples", 40, "--field-samples", 3]),
    (None, 0, {"pupil_samples": 17, "wavelength_nm": 656.3}, ["--pupil-samples", 17,
                                                              "--wavelength-nm", 656.3]),
]


@pytest.mark.parametrize("case", CASES, ids=["builtin", "long-relay", "wide-field-samples",
                                             "builtin-pattern0-656nm"])
def test_the_figures_are_the_report_tools_bit_for_bit(case):
    path, pattern, kwargs, options = case
    design = catoptrix.Design.load(path) if path else catoptrix.Design.builtin()
    scene = catoptrix.build(design, pattern=pattern)
    mine = without_maps(scene.wavefront(**kwargs))
    design_args = ["--design", path] if path else []
    expected = tool_figures(*design_args, "--pattern", pattern, *options)
    assert expected["traced"] is True
    assert exact(mine) == exact(expected)


def test_a_scene_replaced_by_a_later_build_gives_its_own_figures():
    # The model is one record: the first scene's wavefront must come from its
    # own design, built again, not from the long relay's that stands last.
    builtin = catoptrix.build()
    catoptrix.build(catoptrix.Design.load(LONG_RELAY))
    assert exact(without_maps(builtin.wavefront(pupil_samples=24))) == exact(
        tool_figures("--pupil-samples", 24))


def test_wavefronts_from_four_threads_equal_them_one_by_one():
    scenes = [catoptrix.build(), catoptrix.build(catoptrix.Design.load(LONG_RELAY))] * 2
    one_by_one = [exact(without_maps(s.wavefront(pupil_samples=16 + i)))
                  for i, s in enumerate(scenes)]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        futures = [pool.submit(s.wavefront, pupil_samples=16 + i) for i, s in enumerate(scenes)]
        side_by_side = [exact(without_maps(f.result())) for f in futures]
    assert side_by_side == one_by_one


def test_the_opd_maps_hold_the_fields_figures_on_the_entrance_grid():
    n = 32
    scene = catoptrix.build()
    figures = scene.wavefront(pupil_samples=n)
    # The builtin entrance radius is 0.2083 R: sample k at -h + (k + 0.5) 2h/n.
    h = 0.20833333333333334
    axis = -h + (np.arange(n) + 0.5) * (2 * h / n)
    for focus in ("F1", "F2"):
        fields = [f for f in figures[focus]["fields"] if "opdMap" in f]
        assert [f["bundle"] for f in fields] == [0, 1, 2, 3, 4]
        for field in fields:
            opd = field["opdMap"]
            assert opd["waves"].shape == (n, n)
            np.testing.assert_allclose(opd["x"], axis, rtol=0, atol=1e-15)
            np.testing.assert_allclose(opd["y"], axis, rtol=0, atol=1e-15)
            light = opd["waves"][np.isfinite(opd["waves"])]
            # Every grid point stands for the same area: the map's own RMS
            # about its mean and its peak-to-valley are the field's.
            assert light.size == field["reached"]
            rms = np.sqrt(np.mean((light - light.mean()) ** 2))
            assert rms == pytest.approx(field["rmsWaves"], rel=1e-9, abs=1e-15)
            assert light.max() - light.min() == pytest.approx(field["pvWaves"], rel=1e-12)
    # The central obscuration leaves the middle of the grid dark, at both foci.
    assert np.isnan(figures["F2"]["fields"][0]["opdMap"]["waves"][n // 2, n // 2])
    # On axis the paths are equal by construction: OPD at rounding level.
    assert np.nanmax(np.abs(figures["F2"]["fields"][0]["opdMap"]["waves"])) < 1e-6


def test_the_psf_mtf_and_energy_have_the_reports_figures_and_their_axes():
    scene = catoptrix.build()
    figures = scene.wavefront()
    f2 = figures["F2"]
    # λN in R from the report's own λ and working f-number.
    lambda_n = figures["wavelengthR"] * f2["workingFNumber"]
    for field in f2["fields"]:
        bundle = field["bundle"]
        psf = scene.psf(2, bundle)
        size = psf["intensity"].shape[0]
        assert psf["intensity"].shape == (size, size) and size % 2 == 1
        assert psf["transform_size"] == field["psf"]["transformSize"]
        assert psf["lambda_n"] == pytest.approx(lambda_n, rel=1e-15)
        assert psf["x_lambda_n"][size // 2] == 0.0 == psf["x"][size // 2]
        np.testing.assert_allclose(np.diff(psf["x_lambda_n"]), field["psf"]["spacingLambdaN"],
                                   rtol=1e-12)
        np.testing.assert_allclose(psf["x"], psf["x_lambda_n"] * lambda_n, rtol=1e-15)
        # F2 is diffraction limited: the brightest sample is the reference
        # point, and over the unaberrated peak it is the Strehl ratio.
        middle = np.unravel_index(np.argmax(psf["intensity"]), psf["intensity"].shape)
        assert middle == (size // 2, size // 2)
        assert psf["intensity"][middle] == pytest.approx(field["strehl"], abs=1e-4)

        mtf = scene.mtf("F2", bundle)
        for key, json_key in [("frequency", "frequencyCyclesPerR"),
                              ("frequency_per_mm", "frequencyCyclesPerMm"),
                              ("tangential", "tangential"), ("sagittal", "sagittal"),
                              ("limit_tangential", "limitTangential"),
                              ("limit_sagittal", "limitSagittal")]:
            assert mtf[key].tolist() == field["mtf"][json_key]
        # Cut off at 1/(λN); 220 mm to R.
        assert mtf["frequency"][-1] == pytest.approx(1 / lambda_n, rel=1e-12)
        np.testing.assert_allclose(mtf["frequency_per_mm"], mtf["frequency"] / 220, rtol=1e-15)
        assert mtf["tangential"][0] == 1.0 and mtf["limit_sagittal"][-1] == pytest.approx(0, abs=1e-9)

        energy = scene.encircled_energy(2, bundle)
        for kind in ("diffraction", "geometric"):
            curve, stated = energy[kind], field["encircledEnergy"][kind]
            assert curve["r50"] == stated["r50R"] and curve["r80"] == stated["r80R"]
            assert np.all(np.diff(curve["fraction"]) >= 0)
            assert np.interp(0.5, curve["fraction"], curve["radius"]) == pytest.approx(
                curve["r50"], rel=0.02)
            np.testing.assert_allclose(curve["radius_um"], curve["radius"] * 220e3, rtol=1e-15)
    # An obscured pupil's diffraction-limited 80 % radius lies beyond its
    # first dark ring (1.22 λN), where a clear pupil holds 83.8 %.
    assert scene.encircled_energy(2, 0)["diffraction"]["r80"] > 1.22 * lambda_n


def test_another_wavelength_scales_the_diffraction_figures():
    scene = catoptrix.build()
    at550, at1100 = scene.psf(2, 0), scene.psf(2, 0, wavelength_nm=1100)
    assert at1100["lambda_n"] == pytest.approx(2 * at550["lambda_n"], rel=1e-14)
    assert scene.wavefront(wavelength_nm=1100.0)["wavelengthNm"] == 1100
    # The on-axis OPD is at rounding level at any λ; at F1's edge it halves.
    edge = [scene.wavefront(wavelength_nm=nm)["F1"]["fields"][4]["rmsWaves"] for nm in (550, 1100)]
    assert edge[1] == pytest.approx(edge[0] / 2, rel=1e-9)


@pytest.mark.parametrize("call, error, message", [
    (lambda s: s.wavefront(pupil_samples=7), ValueError, "pupil_samples must be 8 to 1024, not 7"),
    (lambda s: s.wavefront(pupil_samples=1025), ValueError, "pupil_samples must be 8 to 1024"),
    (lambda s: s.wavefront(pupil_samples=64.0), TypeError, "pupil_samples must be an integer"),
    (lambda s: s.wavefront(pupil_samples=True), TypeError, "pupil_samples must be an integer"),
    (lambda s: s.wavefront(field_samples=-1), ValueError, "field_samples must be 0 to 1000"),
    (lambda s: s.wavefront(field_samples=1001), ValueError, "field_samples must be 0 to 1000"),
    (lambda s: s.wavefront(wavelength_nm=0), ValueError, "wavelength_nm must be above 0"),
    (lambda s: s.wavefront(wavelength_nm=float("nan")), ValueError, "wavelength_nm must be above 0"),
    (lambda s: s.wavefront(wavelength_nm=2e6), ValueError, "at most 1e6 nm, not 2000000.0"),
    (lambda s: s.wavefront(wavelength_nm="550"), TypeError, "wavelength_nm must be a number"),
    (lambda s: s.psf(3, 0), ValueError, "focus must be 1 or 'F1', 2 or 'F2', not 3"),
    (lambda s: s.mtf(2, 5), ValueError, "field must be a field bundle, 0 to 4, not 5"),
    (lambda s: s.encircled_energy(1, -1), ValueError, "field must be a field bundle, 0 to 4"),
    (lambda s: s.psf(2, 1.5), TypeError, "field must be an integer"),
    (lambda s: s.psf(2, 0, pupil_samples=4), ValueError, "pupil_samples must be 8 to 1024"),
])
def test_a_bad_argument_is_one_clear_exception(call, error, message):
    with pytest.raises(error, match=message.replace("(", r"\(").replace(".", r"\.")):
        call(catoptrix.build(pattern=0))
