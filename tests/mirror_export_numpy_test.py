"""The mirror export's fits against numpy's own least squares over the
exported sag tables: with each mirror's conic held, numpy's Gauss-Newton in
the vertex curvature with lstsq for the polynomial must land on the exported
curvature, coefficients and residuals; the conic alone must be a stationary
point of its sum of squares, by numpy's finite differences."""
import csv
import os
import subprocess

import numpy as np
import pytest

REPORT = os.environ["CATOPTRIX_REPORT"]
MIRRORS = ["primary", "secondary", "tertiary", "quaternary"]


def export(folder, *options):
    subprocess.run([REPORT, "--quiet", "--radius-mm", "220", "--export-mirrors", str(folder),
                    *options], check=True, stdout=subprocess.DEVNULL)
    fits = {row["mirror"]: row for row in csv.DictReader(open(folder / "fits.csv"))}
    tables = {m: np.genfromtxt(folder / f"sag-{m}.csv", delimiter=",", names=True)
              for m in MIRRORS}
    return fits, tables


def conic(c, k, r):
    return c * r**2 / (1 + np.sqrt(1 - (1 + k) * c**2 * r**2))


def coefficients(row, order):
    return np.array([float(row[f"A{n}_R"]) for n in range(4, order + 1, 2)])


def sag(c, k, a, r):
    return conic(c, k, r) + sum(an * r**n for an, n in zip(a, range(4, 4 + 2 * len(a), 2)))


def numpy_fit(r, z, c, k, order):
    """Gauss-Newton in c (numerical derivative), lstsq for A4..A_order in r / rmax."""
    rho = r / r.max()
    powers = np.array([rho**n for n in range(4, order + 1, 2)]).T
    for _ in range(20):
        h = 1e-7 * abs(c)
        dzdc = (conic(c + h, k, r) - conic(c - h, k, r)) / (2 * h)
        x = np.linalg.lstsq(np.column_stack([dzdc, powers]), z - conic(c, k, r), rcond=None)[0]
        c += x[0]
    b = np.linalg.lstsq(powers, z - conic(c, k, r), rcond=None)[0]
    return c, b / r.max() ** np.arange(4, order + 1, 2)


@pytest.mark.parametrize("order", [6, 10, 16])
def test_the_fits_are_numpys_least_squares(tmp_path, order):
    fits, tables = export(tmp_path, "--fit-order", str(order))
    for m in MIRRORS:
        row, t = fits[m], tables[m]
        r, z = t["r_R"], t["sag_R"]
        c, k, a = 1 / float(row["radius_R"]), float(row["conic"]), coefficients(row, order)
        # numpy starts a part in a thousand off the exported curvature.
        c_numpy, a_numpy = numpy_fit(r, z, c * (1 + 1e-3), k, order)
        assert c_numpy == pytest.approx(c, rel=1e-9), m
        # Each term's height at the rim, against the mirror's sag there.
        rim = r.max() ** np.arange(4, order + 1, 2)
        scale = abs(z).max()
        assert np.all(abs(a_numpy - a) * rim < 1e-6 * scale), m
        e = z - sag(c, k, a, r)
        assert np.sqrt(np.mean(e**2)) == pytest.approx(float(row["residual_rms_R"]), rel=1e-6), m
        assert e.max() - e.min() == pytest.approx(float(row["residual_pv_R"]), rel=1e-6), m
        # Over the area: each point weighted by r dr, half an interval either side.
        dr = np.diff(r)
        w = r * (np.r_[0, dr] + np.r_[dr, 0]) / 2
        assert np.sqrt(np.sum(w * e**2) / np.sum(w)) == pytest.approx(
            float(row["residual_area_rms_R"]), rel=1e-6), m
        # The same sums in another order: alike to a few units in the sag's last place.
        assert np.allclose(t["residual_R"], e, rtol=0, atol=1e-15 * scale), m
        e_numpy = z - sag(c_numpy, k, a_numpy, r)
        # numpy's own fit does no better (beyond the rounding of the sags).
        assert np.sqrt(np.mean(e_numpy**2)) <= (float(row["residual_rms_R"]) * (1 + 1e-6)
                                                + 1e-16 * scale), m
        assert np.allclose(t["residual_nm"], t["residual_R"] * 220e6, rtol=1e-12, atol=0), m


def test_the_conic_alone_is_a_stationary_point(tmp_path):
    fits, tables = export(tmp_path, "--fit-order", "2")
    for m in MIRRORS[1:]:  # the primary's residual is the rounding's, with no direction
        r, z = tables[m]["r_R"], tables[m]["sag_R"]
        c, k = 1 / float(fits[m]["radius_R"]), float(fits[m]["conic"])
        e = z - conic(c, k, r)
        assert np.sqrt(np.mean(e**2)) > 1e-9, m
        hc, hk = 1e-6 * abs(c), 1e-6
        columns = [(conic(c + hc, k, r) - conic(c - hc, k, r)) / (2 * hc),
                   (conic(c, k + hk, r) - conic(c, k - hk, r)) / (2 * hk)]
        for col in columns:
            cosine = abs(e @ col) / (np.linalg.norm(e) * np.linalg.norm(col))
            assert cosine < 1e-6, m


def test_the_primary_is_the_unit_sphere_to_the_rounding(tmp_path):
    fits, tables = export(tmp_path)
    row = fits["primary"]
    assert float(row["radius_R"]) == pytest.approx(-1.0, abs=1e-13)
    assert abs(float(row["conic"])) < 1e-12
    assert float(row["residual_rms_nm"]) < 1e-6
    r = tables["primary"]["r_R"]
    assert np.allclose(tables["primary"]["sag_R"], np.sqrt(1 - r**2) - 1, rtol=0, atol=1e-16)
