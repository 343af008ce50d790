// The PSF by FFT against the analytic cases: the Airy pattern of the open
// pupil, the annulus's energy, a tilt's shift and a small defocus's Strehl
// ratio beside Marechal's estimate; and the same bits from any thread.
//
// Literals: the Airy intensity (2 J1(v) / v)^2 with v = pi r / (lambda N)
// and its first zero v = 3.8317059702075123 (r = 1.2196698912665045), from
// mpmath at 25 digits; a defocus W20 rho^2's central intensity over an
// annulus of ratio eps, |integral_{eps^2}^1 exp(2 pi i W20 u) du / (1 -
// eps^2)|^2 = sinc^2(pi W20 (1 - eps^2)), the same.
#include "diffraction/psf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "tests/pupil_maps.h"

namespace {

// The first minimum of the intensity along a direction, by golden section
// between 1 and 1.5 lambda N.
double FirstDarkRing(const PupilGrid& grid, double cx, double cy) {
    double a = 1.0, b = 1.5;
    for (int it = 0; it < 80; ++it) {
        const double m1 = a + (b - a) * 0.381966, m2 = a + (b - a) * 0.618034;
        if (PsfIntensityAt(grid, m1 * cx, m1 * cy) < PsfIntensityAt(grid, m2 * cx, m2 * cy)) {
            b = m2;
        } else {
            a = m1;
        }
    }
    return 0.5 * (a + b);
}

double SampleAt(const Psf& psf, int i, int j) {
    return psf.intensity[static_cast<size_t>(j + psf.size / 2) * psf.size + (i + psf.size / 2)];
}

TEST(Psf, OpenPupilFirstDarkRingIsAt1point22LambdaN) {
    // 1.2196698912665045; the 64-sample pupil's staircase edge puts it 0.1 %
    // inside along the axes and 0.23 % along the diagonal, the 256-sample
    // one 0.02 %.
    const PupilGrid coarse = CircularPupil(64, 0.0);
    EXPECT_NEAR(FirstDarkRing(coarse, 1.0, 0.0), 1.2196698912665045, 2e-3);
    EXPECT_NEAR(FirstDarkRing(coarse, 0.0, 1.0), 1.2196698912665045, 2e-3);
    EXPECT_NEAR(FirstDarkRing(coarse, M_SQRT1_2, M_SQRT1_2), 1.2196698912665045, 3e-3);
    const PupilGrid fine = CircularPupil(256, 0.0);
    EXPECT_NEAR(FirstDarkRing(fine, 1.0, 0.0), 1.2196698912665045, 5e-4);
}

TEST(Psf, OpenPupilSamplesFollowTheAiryPattern) {
    const PupilGrid grid = CircularPupil(128, 0.0);
    const Psf psf = ComputePsf(grid);  // padding 4: samples 0.25 lambda N apart
    ASSERT_EQ(psf.size, 512);
    EXPECT_EQ(psf.spacing, 0.25);
    EXPECT_NEAR(SampleAt(psf, 0, 0), 1.0, 1e-12);
    struct Case {
        int i, j;
        double airy;  // (2 J1(v)/v)^2 at r = |(i, j)| / 4
    };
    const Case cases[] = {
        {2, 0, 0.52085499634171633},    // r 0.5
        {0, -2, 0.52085499634171633},   // the same on the y axis
        {4, 0, 0.032830452075419517},   // r 1.0
        {-7, 0, 0.015438933433735541},  // r 1.75, the first bright ring
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SampleAt(psf, c.i, c.j), c.airy, 1.5e-3) << c.i << "," << c.j;
        // the FFT's sample is the pupil's Fourier sum at that point
        EXPECT_NEAR(SampleAt(psf, c.i, c.j), PsfIntensityAt(grid, c.i * 0.25, c.j * 0.25), 1e-13);
    }
}

TEST(Psf, PerfectPupilsPeakAtOneAndHoldTheirAnnulusEnergy) {
    // The unaberrated peak over the whole energy is pi (1 - eps^2) / 4
    // (lambda N)^-2: the annulus's energy is 4 / (pi (1 - eps^2)).
    struct Case {
        double eps, energy;
    };
    const Case cases[] = {{0.0, 1.2732395447351627}, {0.5, 1.6976527263135502}};
    for (const Case& c : cases) {
        const Psf psf = ComputePsf(CircularPupil(128, c.eps));
        EXPECT_NEAR(psf.strehl, 1.0, 1e-12) << "eps " << c.eps;
        EXPECT_NEAR(psf.peakX, 0.0, 1e-9);
        EXPECT_NEAR(psf.peakY, 0.0, 1e-9);
        EXPECT_NEAR(psf.energy, c.energy, c.energy * 3e-3) << "eps " << c.eps;
        double sum = 0.0;
        for (double v : psf.intensity) sum += v;
        EXPECT_NEAR(sum * psf.spacing * psf.spacing, psf.energy, psf.energy * 1e-12);
    }
}

TEST(Psf, TiltMovesThePeakTwiceItsRimWavesWithoutLoweringIt) {
    // t waves of tilt at the rim turn the beam by t lambda / D, i.e. 2 t
    // lambda N in the image, towards +x for OPD growing towards +x. 0.3 and
    // -0.45 fall between samples (0.25 apart): the refined peak finds them.
    struct Case {
        double tx, ty;
    };
    const Case cases[] = {{0.3, 0.0}, {0.0, -0.45}, {0.5, 0.25}};
    for (const Case& c : cases) {
        const PupilGrid grid = WithOpd(CircularPupil(64, 0.0),
                                       [&](double x, double y) { return c.tx * x + c.ty * y; });
        const Psf psf = ComputePsf(grid);
        EXPECT_NEAR(psf.peakX, 2.0 * c.tx, 1e-6);
        EXPECT_NEAR(psf.peakY, 2.0 * c.ty, 1e-6);
        EXPECT_NEAR(psf.strehl, 1.0, 1e-9);
    }
}

TEST(Psf, SmallDefocusStrehlMatchesTheExactIntegralAndMarechal) {
    struct Case {
        double eps, w20;
        double exact;     // sinc^2(pi W20 (1 - eps^2))
        double marechal;  // exp(-(2 pi sigma)^2), sigma = W20 (1 - eps^2) / sqrt 12
    };
    const Case cases[] = {
        {0.0, 0.05, 0.99180234011090223, 0.99180905973057936},
        {0.0, 0.1, 0.96753120927507898, 0.9676365942686123},
        {0.0, 0.2, 0.8751402000833808, 0.87669622584946299},
        {0.5, 0.1, 0.9816309314246293, 0.98166466732049032},
        {0.5, 0.2, 0.92813524783453917, 0.92865123263568113},
    };
    for (const Case& c : cases) {
        const Psf psf = ComputePsf(Defocused(CircularPupil(128, c.eps), c.w20));
        EXPECT_NEAR(psf.strehl, c.exact, 5e-4) << "eps " << c.eps << " W20 " << c.w20;
        const double sigma = c.w20 * (1.0 - c.eps * c.eps) / std::sqrt(12.0);
        EXPECT_NEAR(MarechalStrehl(sigma), c.marechal, 1e-14);
        EXPECT_NEAR(psf.peakX, 0.0, 1e-6);  // defocus keeps the peak on the axis
    }
}

TEST(Psf, StrehlConvergesAsThePupilIsSampledMoreFinely) {
    // 0.2 wave of defocus: the error against the exact 0.8751402000833808
    // shrinks with the pupil's sampling and does not depend on the padding.
    double lastError = 1.0;
    for (int n : {32, 64, 128}) {
        const PupilGrid grid = Defocused(CircularPupil(n, 0.0), 0.2);
        const double error = std::abs(ComputePsf(grid).strehl - 0.8751402000833808);
        EXPECT_LT(error, lastError) << n;
        lastError = error;
        for (int padding : {2, 8}) {
            EXPECT_NEAR(ComputePsf(grid, {padding}).strehl, ComputePsf(grid).strehl, 1e-12);
        }
    }
    EXPECT_LT(lastError, 5e-4);
}

TEST(Psf, PaddingSetsTheSpacingAndIsKeptWithinItsRange) {
    const PupilGrid grid = CircularPupil(16, 0.0);
    struct Case {
        int padding, size;
        double spacing;
    };
    const Case cases[] = {{1, 32, 0.5}, {2, 32, 0.5}, {8, 128, 0.125}, {40, 256, 0.0625}};
    for (const Case& c : cases) {
        const Psf psf = ComputePsf(grid, {c.padding});
        EXPECT_EQ(psf.size, c.size) << c.padding;
        EXPECT_EQ(psf.spacing, c.spacing) << c.padding;
    }
    // 1100 samples would need 4400 at padding 4: the padding drops to 3 so
    // that the transform stays within 4096.
    const Psf large = ComputePsf(CircularPupil(1100, 0.9));
    EXPECT_EQ(large.size, 3300);
    EXPECT_EQ(large.spacing, 1.0 / 3.0);
}

TEST(Psf, DarkRingsOfOpenAndAnnularPupils) {
    // Zeros of J1(v) - eps J1(eps v) over pi, from mpmath.
    struct Case {
        double eps;
        double rings[3];
    };
    const Case cases[] = {
        {0.0, {1.2196698912665045, 2.2331305943815286, 3.2383154841662362}},
        {0.33, {1.0976834272832873, 2.4243332558370518, 3.1372107448258516}},
        {0.5, {1.0009060510454579, 2.2864884316134204, 3.4901522964084077}},
    };
    for (const Case& c : cases) {
        const std::vector<double> rings = DarkRingRadii(c.eps, 3);
        ASSERT_EQ(rings.size(), 3u);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(rings[k], c.rings[k], 1e-12) << c.eps << " " << k;
    }
    EXPECT_TRUE(DarkRingRadii(1.0, 3).empty());
    // the annulus's FFT image is dark there too
    const PupilGrid annulus = CircularPupil(128, 0.5);
    EXPECT_LT(PsfIntensityAt(annulus, 1.0009060510454579, 0.0), 2e-4);
    EXPECT_LT(PsfIntensityAt(annulus, 0.0, 2.2864884316134204), 2e-4);
}

TEST(Psf, CutoffFrequencyIsOneOverLambdaN) {
    // 550 nm (in mm) at N = 1 / (2 0.18): 2 0.18 / 550e-6 = 654.54... cycles/mm.
    EXPECT_NEAR(CutoffFrequency(550e-6, 1.0 / (2.0 * 0.18)), 654.54545454545455, 1e-9);
}

TEST(Psf, AGridWithoutLightGivesAnEmptyPsf) {
    PupilGrid dark = CircularPupil(8, 0.0);
    for (double& w : dark.opdWaves) w = NAN;
    const Psf psf = ComputePsf(dark);
    EXPECT_EQ(psf.size, 0);
    EXPECT_TRUE(psf.intensity.empty());
    EXPECT_EQ(psf.strehl, 0.0);
    EXPECT_EQ(PsfIntensityAt(dark, 0.0, 0.0), 0.0);
}

TEST(Psf, EveryThreadGetsTheSameBits) {
    // Threads planning and running several sizes at once against the same
    // grids computed one by one beforehand.
    std::vector<PupilGrid> grids;
    for (int n : {24, 40, 64}) {
        grids.push_back(WithOpd(CircularPupil(n, 0.3), [](double x, double y) {
            return 0.07 * (x * x * x - 0.5 * y) + 0.11 * x * y;
        }));
    }
    std::vector<Psf> reference;
    for (const PupilGrid& g : grids) reference.push_back(ComputePsf(g, {3}));
    std::vector<Psf> results(12);
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; ++t) {
        threads.emplace_back([&, t] { results[t] = ComputePsf(grids[t % 3], {3}); });
    }
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 12; ++t) {
        const Psf& r = reference[t % 3];
        ASSERT_EQ(results[t].intensity.size(), r.intensity.size());
        EXPECT_TRUE(results[t].intensity == r.intensity) << "thread " << t;
        EXPECT_EQ(results[t].strehl, r.strehl);
        EXPECT_EQ(results[t].peakX, r.peakX);
    }
}

}  // namespace
