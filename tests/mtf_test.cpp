// The MTF from the pupil's autocorrelation against the analytic curves.
//
// Literals: the open pupil's (2/pi)(phi - cos phi sin phi), phi = acos(nu);
// the annulus's from the overlap of two annuli of radii 1 and eps shifted by
// 2 nu, as circle-circle lens areas A(1,1) - 2 A(1,eps) + A(eps,eps) over
// pi (1 - eps^2) (O'Neill's result); a defocus's from Hopkins's integral
// (below); all evaluated with mpmath at 25 digits.
#include "diffraction/mtf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/pupil_maps.h"

namespace {

struct Point {
    double nu, mtf;
};

TEST(Mtf, OpenPupilFollowsTheDiffractionLimitFormula) {
    const Point curve[] = {
        {0.25, 0.68503764247429256}, {0.5, 0.39100221895577064}, {0.75, 0.14429361281438748}};
    const int n = 64;
    const MtfCurves mtf = ComputeMtf(CircularPupil(n, 0.0));
    ASSERT_EQ(mtf.frequency.size(), static_cast<size_t>(n + 1));
    EXPECT_EQ(mtf.tangential[0], 1.0);
    EXPECT_EQ(mtf.frequency[n], 1.0);
    EXPECT_EQ(mtf.tangential[n], 0.0);
    for (const Point& p : curve) {
        const int k = static_cast<int>(p.nu * n);
        EXPECT_EQ(mtf.frequency[k], p.nu);
        EXPECT_NEAR(mtf.tangential[k], p.mtf, 1.5e-3) << p.nu;
        EXPECT_NEAR(mtf.sagittal[k], p.mtf, 1.5e-3) << p.nu;
        EXPECT_NEAR(mtf.limitTangential[k], mtf.tangential[k], 1e-12);
    }
}

TEST(Mtf, TheCurveConvergesAsThePupilIsSampledMoreFinely) {
    // The staircase edge of the sampled disc is the only error: about 3e-3
    // at 32 samples, below 2e-4 at 256.
    const Point curve[] = {
        {0.25, 0.68503764247429256}, {0.5, 0.39100221895577064}, {0.75, 0.14429361281438748}};
    struct Case {
        int n;
        double bound;
    };
    const Case cases[] = {{32, 5e-3}, {256, 2e-4}};
    for (const Case& c : cases) {
        const MtfCurves mtf = ComputeMtf(CircularPupil(c.n, 0.0));
        for (const Point& p : curve) {
            const int k = static_cast<int>(p.nu * c.n);
            EXPECT_NEAR(mtf.tangential[k], p.mtf, c.bound) << c.n << " " << p.nu;
        }
    }
}

TEST(Mtf, AnnularPupilFollowsItsOverlapArea) {
    // eps 0.5: the dip at mid frequencies and the lifted tail of a
    // centrally obscured telescope.
    const Point curve[] = {{0.125, 0.68335988052176748},
                           {0.25, 0.37705092961764696},
                           {0.5, 0.22359634612458492},
                           {0.75, 0.19239148375251664}};
    const int n = 128;
    const MtfCurves mtf = ComputeMtf(CircularPupil(n, 0.5));
    for (const Point& p : curve) {
        const int k = static_cast<int>(p.nu * n);
        EXPECT_NEAR(mtf.tangential[k], p.mtf, 1.5e-3) << p.nu;
        EXPECT_NEAR(mtf.sagittal[k], p.mtf, 1.5e-3) << p.nu;
        EXPECT_NEAR(mtf.limitSagittal[k], p.mtf, 1.5e-3) << p.nu;
    }
}

TEST(Mtf, TiltLeavesTheMtfAtTheLimit) {
    const MtfCurves mtf = ComputeMtf(
        WithOpd(CircularPupil(48, 0.3), [](double x, double y) { return 1.7 * x - 0.6 * y; }));
    for (size_t k = 0; k < mtf.frequency.size(); ++k) {
        EXPECT_NEAR(mtf.tangential[k], mtf.limitTangential[k], 1e-12) << k;
        EXPECT_NEAR(mtf.sagittal[k], mtf.limitSagittal[k], 1e-12) << k;
    }
}

TEST(Mtf, AnAberrationAlongYLowersOnlyTheTangentialCurve) {
    // A cylinder 0.3 y^2: shifting the pupil along x leaves its phase
    // unchanged, so the sagittal curve stays at the limit; along y the
    // shifted copies differ by a tilt and lose contrast.
    const int n = 64;
    const MtfCurves mtf =
        ComputeMtf(WithOpd(CircularPupil(n, 0.0), [](double, double y) { return 0.3 * y * y; }));
    for (size_t k = 0; k < mtf.frequency.size(); ++k) {
        EXPECT_NEAR(mtf.sagittal[k], mtf.limitSagittal[k], 1e-12) << k;
        EXPECT_LE(mtf.tangential[k], mtf.limitTangential[k] + 1e-12) << k;
    }
    EXPECT_LT(mtf.tangential[n / 2], mtf.limitTangential[n / 2] - 0.05);
}

TEST(Mtf, PureDefocusFollowsItsOverlapIntegral) {
    // W20 rho^2: the two pupil copies shifted by 2 nu differ in phase by
    // 2 pi W20 4 nu x, so OTF(nu) = (4/pi) integral_0^{1-nu} cos(8 pi W20 nu x)
    // sqrt(1 - (x + nu)^2) dx (Hopkins's integral), here for half a wave.
    const Point curve[] = {
        {0.25, 0.31733212664310321}, {0.5, 0.084608820610006753}, {0.75, 0.069898968670291886}};
    const int n = 64;
    const MtfCurves mtf = ComputeMtf(Defocused(CircularPupil(n, 0.0), 0.5));
    for (const Point& p : curve) {
        const int k = static_cast<int>(p.nu * n);
        EXPECT_NEAR(mtf.tangential[k], p.mtf, 2e-3) << p.nu;
        EXPECT_NEAR(mtf.sagittal[k], p.mtf, 2e-3) << p.nu;
    }
}

TEST(Mtf, AGridWithoutLightGivesNoCurves) {
    PupilGrid dark = CircularPupil(8, 0.0);
    for (double& w : dark.opdWaves) w = NAN;
    EXPECT_TRUE(ComputeMtf(dark).frequency.empty());
}

}  // namespace
