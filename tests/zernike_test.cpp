// Zernike polynomials in Noll's ordering and their least-squares fit over
// lit samples, against the polynomials as Noll (1976) tabulates them.
#include "diffraction/zernike.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "tests/pupil_maps.h"

namespace {

TEST(Zernike, NollIndicesGiveTheTabulatedDegreeAndOrder) {
    // Noll's table: j = 1..22, m > 0 for cos (even j), m < 0 for sin (odd j).
    struct Case {
        int j, n, m;
    };
    const Case cases[] = {{1, 0, 0},   {2, 1, 1},  {3, 1, -1},  {4, 2, 0},  {5, 2, -2},  {6, 2, 2},
                          {7, 3, -1},  {8, 3, 1},  {9, 3, -3},  {10, 3, 3}, {11, 4, 0},  {12, 4, 2},
                          {13, 4, -2}, {14, 4, 4}, {15, 4, -4}, {16, 5, 1}, {17, 5, -1}, {18, 5, 3},
                          {19, 5, -3}, {20, 5, 5}, {21, 5, -5}, {22, 6, 0}, {37, 8, 0}};
    for (const Case& c : cases) {
        const ZernikeOrder o = NollOrder(c.j);
        EXPECT_EQ(o.n, c.n) << "j " << c.j;
        EXPECT_EQ(o.m, c.m) << "j " << c.j;
    }
}

TEST(Zernike, NamesFollowTheOrderingAndLaterTermsNameTheirDegree) {
    EXPECT_EQ(ZernikeName(1), "piston");
    EXPECT_EQ(ZernikeName(4), "defocus");
    EXPECT_EQ(ZernikeName(7), "coma y");
    EXPECT_EQ(ZernikeName(8), "coma x");
    EXPECT_EQ(ZernikeName(11), "spherical");
    EXPECT_EQ(ZernikeName(22), "secondary spherical");
    EXPECT_EQ(ZernikeName(37), "Z37 (n 8, m 0)");
}

TEST(Zernike, ValuesAreNollsPolynomials) {
    // Noll's closed forms at rho 0.6, theta 0.7.
    const double r = 0.6, t = 0.7;
    struct Case {
        int j;
        double value;
    };
    const Case cases[] = {
        {1, 1.0},
        {2, 2.0 * r * std::cos(t)},
        {4, std::sqrt(3.0) * (2.0 * r * r - 1.0)},
        {5, std::sqrt(6.0) * r * r * std::sin(2.0 * t)},
        {7, std::sqrt(8.0) * (3.0 * r * r * r - 2.0 * r) * std::sin(t)},
        {10, std::sqrt(8.0) * r * r * r * std::cos(3.0 * t)},
        {11, std::sqrt(5.0) * (6.0 * std::pow(r, 4) - 6.0 * r * r + 1.0)},
        {12, std::sqrt(10.0) * (4.0 * std::pow(r, 4) - 3.0 * r * r) * std::cos(2.0 * t)},
        {22, std::sqrt(7.0) * (20.0 * std::pow(r, 6) - 30.0 * std::pow(r, 4) + 12.0 * r * r - 1.0)},
    };
    for (const Case& c : cases) EXPECT_NEAR(ZernikeValue(c.j, r, t), c.value, 1e-13) << "j " << c.j;
}

TEST(Zernike, FitRecoversAMixOfTermsOnOpenAndObscuredPupils) {
    // 0.1 defocus - 0.05 coma x + 0.02 spherical, written out as Noll gives them.
    auto opd = [](double x, double y) {
        const double r2 = x * x + y * y;
        return 0.1 * std::sqrt(3.0) * (2.0 * r2 - 1.0) -
               0.05 * std::sqrt(8.0) * (3.0 * r2 - 2.0) * x +
               0.02 * std::sqrt(5.0) * (6.0 * r2 * r2 - 6.0 * r2 + 1.0);
    };
    for (double eps : {0.0, 0.4}) {
        const ZernikeFit fit = FitZernike(WithOpd(CircularPupil(48, eps), opd), 15);
        ASSERT_EQ(fit.coefficients.size(), 15u);
        for (int j = 1; j <= 15; ++j) {
            const double expected = j == 4 ? 0.1 : j == 8 ? -0.05 : j == 11 ? 0.02 : 0.0;
            EXPECT_NEAR(fit.coefficients[j - 1], expected, 1e-12) << "j " << j << " eps " << eps;
        }
        EXPECT_LT(fit.residualRmsWaves, 1e-13);
    }
}

TEST(Zernike, PureDefocusGivesItsZernikeTermOverAnyMask) {
    // W20 rho^2 = W20/2 Z1 + W20/(2 sqrt 3) Z4 exactly, so the fit holds on
    // every mask: 0.25 / (2 sqrt 3) = 0.072168783648703221.
    for (double eps : {0.0, 0.33, 0.6}) {
        const ZernikeFit fit = FitZernike(Defocused(CircularPupil(40, eps), 0.25), 11);
        EXPECT_NEAR(fit.coefficients[0], 0.125, 1e-13);
        EXPECT_NEAR(fit.coefficients[3], 0.072168783648703221, 1e-13) << "eps " << eps;
        EXPECT_NEAR(fit.coefficients[10], 0.0, 1e-13);
    }
}

TEST(Zernike, TheFitUsesTheGridsOwnRadiusAndSkipsUnlitSamples) {
    // The same tilt over a grid of half-width 3 (a ray grid in model units):
    // x / 3 at the rim is 1, so 0.2 x/3 is 0.1 Z2 (Z2 = 2 rho cos theta).
    PupilGrid grid = CircularPupil(32, 0.0);
    grid.halfWidth = 3.0;
    const int n = grid.samples;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            double& w = grid.opdWaves[j * n + i];
            if (IsLit(w)) w = 0.2 * PupilCoordinate(grid, i) / 3.0;
        }
    }
    grid.opdWaves[(n / 2) * n + n / 2] = NAN;  // a blocked sample changes nothing
    const ZernikeFit fit = FitZernike(grid, 6);
    EXPECT_NEAR(fit.coefficients[1], 0.1, 1e-13);
    EXPECT_EQ(fit.litSamples, LitSamples(grid));
}

TEST(Zernike, EveryThreadGetsTheSameBits) {
    const PupilGrid grid = WithOpd(CircularPupil(40, 0.35), [](double x, double y) {
        return 0.3 * x * x * y - 0.1 * y * y + 0.05 * x;
    });
    const ZernikeFit reference = FitZernike(grid, 28);
    std::vector<ZernikeFit> fits(6);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) threads.emplace_back([&, t] { fits[t] = FitZernike(grid, 28); });
    for (std::thread& t : threads) t.join();
    for (const ZernikeFit& fit : fits) {
        EXPECT_TRUE(fit.coefficients == reference.coefficients);
        EXPECT_EQ(fit.residualRmsWaves, reference.residualRmsWaves);
    }
}

TEST(Zernike, TooFewLitSamplesGiveZeroCoefficients) {
    PupilGrid grid = CircularPupil(4, 0.0);  // 12 lit samples
    ASSERT_EQ(LitSamples(grid), 12);
    const ZernikeFit fit = FitZernike(grid, 15);
    EXPECT_EQ(fit.litSamples, 12);
    for (double c : fit.coefficients) EXPECT_EQ(c, 0.0);
}

TEST(Zernike, AResidualOutsideTheFittedTermsIsItsRms) {
    // Spherical (Z11) fitted with the 10 terms before it: nearly orthogonal
    // on a fine open grid, so the residual is its RMS, 0.03 wave.
    const ZernikeFit fit =
        FitZernike(WithOpd(CircularPupil(128, 0.0),
                           [](double x, double y) {
                               const double r2 = x * x + y * y;
                               return 0.03 * std::sqrt(5.0) * (6.0 * r2 * r2 - 6.0 * r2 + 1.0);
                           }),
                   10);
    EXPECT_NEAR(fit.residualRmsWaves, 0.03, 0.03 * 0.01);
}

}  // namespace
