// Encircled energy from the PSF against the Airy and annular results, and
// from weighted spots against sums done by hand.
//
// Literals (mpmath, 25 digits): the open pupil's EE(v) = 1 - J0(v)^2 -
// J1(v)^2 (Rayleigh), v = pi r / (lambda N), at the first zero v =
// 3.8317059702075123 (r = 1.2196698912665045): 0.83778486917331435; r50 =
// 0.53483214772426468 and r80 = 0.89694210255048784. The annulus of ratio
// 0.5: its first zero where J1(v) = eps J1(eps v), r = 1.0009060510454579,
// holds 0.47862232400551113 by Mahajan's EE(v) = [1 - J0^2(v) - J1^2(v) +
// eps^2 (1 - J0^2(eps v) - J1^2(eps v)) - 4 eps integral_0^v J1(t) J1(eps t)
// / t dt] / (1 - eps^2).
#include "diffraction/encircled_energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "tests/pupil_maps.h"

namespace {

TEST(EncircledEnergy, OpenPupilHolds83point8PercentWithinTheFirstDarkRing) {
    const EncircledEnergy ee = DiffractionEncircledEnergy(ComputePsf(CircularPupil(64, 0.0)));
    EXPECT_EQ(ee.radius[0], 0.0);
    EXPECT_EQ(ee.fraction[0], 0.0);
    EXPECT_NEAR(FractionWithin(ee, 1.2196698912665045), 0.83778486917331435, 2e-4);
    EXPECT_NEAR(ee.r50, 0.53483214772426468, 2e-3);
    EXPECT_NEAR(ee.r80, 0.89694210255048784, 2e-3);
    for (size_t k = 1; k < ee.fraction.size(); ++k) {
        EXPECT_GE(ee.fraction[k], ee.fraction[k - 1] - 1e-9) << ee.radius[k];
    }
    EXPECT_NEAR(ee.fraction.back(), 0.966, 0.005);  // 6 lambda N: 1 - 2 / (pi^2 6)
}

TEST(EncircledEnergy, AnnularPupilHoldsLessInItsCentralPeak) {
    const EncircledEnergy ee = DiffractionEncircledEnergy(ComputePsf(CircularPupil(128, 0.5)));
    EXPECT_NEAR(FractionWithin(ee, 1.0009060510454579), 0.47862232400551113, 1e-3);
}

TEST(EncircledEnergy, TheCurveConvergesWithThePupilAndIgnoresThePadding) {
    // The curve is the band-limited image's own: padding 2, 4 and 8 give it
    // to rounding, while the error at the first dark ring shrinks with the
    // pupil's sampling.
    double lastError = 1.0;
    for (int n : {24, 48, 96}) {
        const PupilGrid grid = CircularPupil(n, 0.0);
        const EncircledEnergy base = DiffractionEncircledEnergy(ComputePsf(grid, {2}));
        for (int padding : {4, 8}) {
            const EncircledEnergy other = DiffractionEncircledEnergy(ComputePsf(grid, {padding}));
            ASSERT_EQ(other.fraction.size(), base.fraction.size());
            for (size_t k = 0; k < base.fraction.size(); k += 16) {
                EXPECT_NEAR(other.fraction[k], base.fraction[k], 1e-10) << n << " " << padding;
            }
        }
        const double error =
            std::abs(FractionWithin(base, 1.2196698912665045) - 0.83778486917331435);
        EXPECT_LT(error, lastError) << n;
        lastError = error;
    }
    // an odd transform (33 samples, padding 3: 99) keeps its origin right
    const PupilGrid odd = CircularPupil(33, 0.0);
    const EncircledEnergy even = DiffractionEncircledEnergy(ComputePsf(odd, {2}));
    const EncircledEnergy three = DiffractionEncircledEnergy(ComputePsf(odd, {3}));
    for (size_t k = 0; k < even.fraction.size(); k += 16) {
        EXPECT_NEAR(three.fraction[k], even.fraction[k], 1e-10) << even.radius[k];
    }
}

TEST(EncircledEnergy, ACentreOnAShiftedImageGivesTheUnshiftedCurve) {
    // 0.35 wave of tilt along x moves the Airy pattern to x = 0.7 lambda N.
    const PupilGrid open = CircularPupil(64, 0.0);
    const EncircledEnergy centred = DiffractionEncircledEnergy(ComputePsf(open));
    DiffractionEnergyOptions shifted;
    shifted.centreX = 0.7;
    const EncircledEnergy moved = DiffractionEncircledEnergy(
        ComputePsf(WithOpd(open, [](double x, double) { return 0.35 * x; })), shifted);
    ASSERT_EQ(moved.fraction.size(), centred.fraction.size());
    for (size_t k = 0; k < centred.fraction.size(); ++k) {
        EXPECT_NEAR(moved.fraction[k], centred.fraction[k], 1e-9) << centred.radius[k];
    }
    // about the origin instead, the core is missed
    EXPECT_LT(FractionWithin(DiffractionEncircledEnergy(ComputePsf(
                                 WithOpd(open, [](double x, double) { return 0.35 * x; }))),
                             0.5),
              0.2);
}

TEST(EncircledEnergy, EveryThreadGetsTheSameBits) {
    // Threads making the shared disc tables of three samplings at once,
    // against the curves computed one by one beforehand.
    std::vector<Psf> psfs;
    for (int n : {20, 36, 52}) {
        psfs.push_back(ComputePsf(WithOpd(CircularPupil(n, 0.2), [](double x, double y) {
            return 0.09 * x * (x * x + y * y) + 0.04 * y;
        })));
    }
    DiffractionEnergyOptions options;
    options.step = 1.0 / 48;  // a table no other test makes first
    options.centreY = 0.08;
    std::vector<EncircledEnergy> reference;
    std::vector<EncircledEnergy> results(9);
    std::vector<std::thread> threads;
    for (int t = 0; t < 9; ++t) {
        threads.emplace_back(
            [&, t] { results[t] = DiffractionEncircledEnergy(psfs[t % 3], options); });
    }
    for (std::thread& t : threads) t.join();
    for (const Psf& psf : psfs) reference.push_back(DiffractionEncircledEnergy(psf, options));
    for (int t = 0; t < 9; ++t) {
        EXPECT_TRUE(results[t].fraction == reference[t % 3].fraction) << "thread " << t;
        EXPECT_EQ(results[t].r80, reference[t % 3].r80);
    }
}

// Tables made ahead row by row, in any order, give the curve the bits of a
// table the curve makes itself: a longer table of the same step repeats the
// shorter one's rows, so its curve begins with the shorter curve.
TEST(EncircledEnergy, TablesMadeAheadRowByRowGiveTheSameCurve) {
    const Psf psf = ComputePsf(WithOpd(CircularPupil(28, 0.3), [](double x, double y) {
        return 0.07 * (x * x - y * y) + 0.05 * x;
    }));
    DiffractionEnergyOptions shorter;
    shorter.step = 1.0 / 40;  // tables no other test makes
    shorter.maxRadius = 3;
    const EncircledEnergy itself = DiffractionEncircledEnergy(psf, shorter);  // makes its table

    DiffractionEnergyOptions longer = shorter;
    longer.maxRadius = 5;
    const EnergyTableKey key = DiffractionEnergyTable(psf, longer);
    EXPECT_EQ(key.radii, 201);  // 0 to 5 lambda N in steps of 1/40
    EnergyTableWork work({key, key, DiffractionEnergyTable(psf, shorter)});
    ASSERT_EQ(work.Rows(), 201);  // once, and the shorter table is made already
    for (int row = work.Rows() - 1; row >= 0; --row) work.FillRow(row);
    work.Publish();
    EXPECT_EQ(EnergyTableWork({key}).Rows(), 0);

    const EncircledEnergy ahead = DiffractionEncircledEnergy(psf, longer);
    ASSERT_EQ(itself.fraction.size(), 121u);
    ASSERT_EQ(ahead.fraction.size(), 201u);
    for (size_t m = 0; m < itself.fraction.size(); ++m) {
        EXPECT_EQ(ahead.fraction[m], itself.fraction[m]) << m;
    }
    EXPECT_NEAR(ahead.fraction.back(), 1.0, 0.1);
}

// A viewer redraws design after design, each with tables of its own: the
// kept tables stay few, and a curve whose table was forgotten is made again
// to the same bits.
TEST(EncircledEnergy, OnlyTheRecentTablesAreKeptAndAForgottenOneIsMadeAgainAlike) {
    const Psf psf = ComputePsf(WithOpd(CircularPupil(20, 0.25),
                                       [](double x, double y) { return 0.04 * x * y + 0.03 * y; }));
    DiffractionEnergyOptions first;
    first.step = 1.0 / 33;  // tables no other test makes
    first.maxRadius = 2;
    const EncircledEnergy before = DiffractionEncircledEnergy(psf, first);
    for (int k = 1; k <= 40; ++k) {
        DiffractionEnergyOptions other = first;
        other.maxRadius = 2.0 + 0.05 * k;  // a new number of radii each time
        DiffractionEncircledEnergy(psf, other);
        EXPECT_LE(KeptEnergyTables(), 16u) << "after " << k << " designs";
    }
    EXPECT_GT(EnergyTableWork({DiffractionEnergyTable(psf, first)}).Rows(), 0)
        << "the first table was kept through 40 newer ones";
    const EncircledEnergy again = DiffractionEncircledEnergy(psf, first);
    ASSERT_EQ(again.fraction.size(), before.fraction.size());
    for (size_t m = 0; m < before.fraction.size(); ++m)
        EXPECT_EQ(again.fraction[m], before.fraction[m]) << m;
}

TEST(EncircledEnergy, ANegativeRadiusGivesTheCurvesFirstPointOnly) {
    DiffractionEnergyOptions options;
    options.maxRadius = -1.0;
    const EncircledEnergy ee =
        DiffractionEncircledEnergy(ComputePsf(CircularPupil(16, 0.0)), options);
    ASSERT_EQ(ee.radius.size(), 1u);
    EXPECT_EQ(ee.fraction[0], 0.0);
    EXPECT_TRUE(std::isnan(ee.r50));
}

TEST(EncircledEnergy, GeometricCurveSumsWeightsOutwards) {
    // Spots at distances 1 (3,4,5 triangle: 5), 2, 3 and 4 from (1, 1).
    const std::vector<double> x = {1.0 + 3.0, 1.0, 1.0 - 3.0, NAN, 1.0};
    const std::vector<double> y = {1.0 + 4.0, 1.0 + 2.0, 1.0, 0.0, 1.0 - 4.0};
    struct Case {
        std::vector<double> weight;
        std::vector<double> fraction;  // by distance 2, 3, 4, 5
        double r50, r80;
    };
    const Case cases[] = {
        {{}, {0.25, 0.5, 0.75, 1.0}, 3.0, 5.0},
        // weights 5 (at 5), 3 (at 2), 1 (at 3), 9 (NaN, left out), 1 (at 4): 3, 4, 5 of 10
        {{5.0, 3.0, 1.0, 9.0, 1.0}, {0.3, 0.4, 0.5, 1.0}, 4.0, 5.0},
    };
    for (const Case& c : cases) {
        const EncircledEnergy ee = GeometricEncircledEnergy(x, y, c.weight, 1.0, 1.0);
        ASSERT_EQ(ee.radius.size(), 4u);
        const double radii[] = {2.0, 3.0, 4.0, 5.0};
        for (int k = 0; k < 4; ++k) {
            EXPECT_DOUBLE_EQ(ee.radius[k], radii[k]);
            EXPECT_DOUBLE_EQ(ee.fraction[k], c.fraction[k]);
        }
        EXPECT_DOUBLE_EQ(ee.r50, c.r50);
        EXPECT_DOUBLE_EQ(ee.r80, c.r80);
    }
}

TEST(EncircledEnergy, NoSpotsGiveNoRadii) {
    const EncircledEnergy ee = GeometricEncircledEnergy({NAN}, {0.0}, {}, 0.0, 0.0);
    EXPECT_TRUE(ee.radius.empty());
    EXPECT_TRUE(std::isnan(ee.r50));
    EXPECT_TRUE(std::isnan(ee.r80));
}

TEST(EncircledEnergy, RadiusAndFractionInterpolateOnTheCurve) {
    EncircledEnergy curve;
    curve.radius = {0.0, 1.0, 2.0};
    curve.fraction = {0.0, 0.4, 0.9};
    struct Case {
        double fraction, radius;
    };
    const Case cases[] = {{0.0, 0.0}, {0.2, 0.5}, {0.5, 1.2}, {0.8, 1.8}, {0.9, 2.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RadiusHolding(curve, c.fraction), c.radius) << c.fraction;
        EXPECT_DOUBLE_EQ(FractionWithin(curve, c.radius), c.fraction) << c.radius;
    }
    EXPECT_TRUE(std::isnan(RadiusHolding(curve, 0.95)));
    EXPECT_EQ(FractionWithin(curve, 7.0), 0.9);
}

}  // namespace
