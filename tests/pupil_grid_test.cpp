// The pupil grid: its layout, the perfect annulus, and the phase step that
// says whether a map is sampled finely enough for its PSF.
#include "diffraction/pupil_grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "diffraction/psf.h"
#include "tests/pupil_maps.h"

namespace {

TEST(PupilGrid, SamplesSitAtTheCentresOfEqualCells) {
    PupilGrid grid = CircularPupil(4, 0.0);
    const double centres[] = {-0.75, -0.25, 0.25, 0.75};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(PupilCoordinate(grid, i), centres[i]);
    grid.halfWidth = 2.0;  // a grid in model units scales with it
    EXPECT_DOUBLE_EQ(PupilCoordinate(grid, 3), 1.5);
}

TEST(PupilGrid, TheAnnulusLightsTheCellsWhoseCentresItHolds) {
    // By hand, per quadrant of the 8 x 8 grid (centres 0.125 ... 0.875): the
    // disc holds 13 of 16 centres, the annulus of ratio 0.5 drops the two
    // and the one nearest the axis: 10.
    struct Case {
        int samples;
        double eps;
        int lit;
    };
    const Case cases[] = {{4, 0.0, 12}, {8, 0.0, 52}, {8, 0.5, 40}};
    for (const Case& c : cases) {
        const PupilGrid grid = CircularPupil(c.samples, c.eps);
        ASSERT_EQ(grid.opdWaves.size(), static_cast<size_t>(c.samples * c.samples));
        EXPECT_EQ(LitSamples(grid), c.lit) << c.samples << " " << c.eps;
        EXPECT_EQ(grid.halfWidth, 1.0);
    }
    // the centre cell of an odd grid lies on the axis: lit open, dark obscured
    EXPECT_TRUE(IsLit(CircularPupil(5, 0.0).opdWaves[12]));
    EXPECT_FALSE(IsLit(CircularPupil(5, 0.1).opdWaves[12]));
}

TEST(PupilGrid, PhaseStepTellsWhetherThePsfWrapsAround) {
    // Tilt t at the rim over 16 samples (pitch 1/8): steps of t/8 wave, and
    // the image 2 t lambda N off the axis in a field 16 lambda N wide. At
    // t = 3 the step is 0.375 and the peak lies at 6; at t = 5 the step is
    // 0.625 and the peak at 10 wraps round to 10 - 16 = -6.
    struct Case {
        double tilt, step, peakX;
    };
    const Case cases[] = {{3.0, 0.375, 6.0}, {5.0, 0.625, -6.0}};
    for (const Case& c : cases) {
        const PupilGrid grid =
            WithOpd(CircularPupil(16, 0.0), [&](double x, double) { return c.tilt * x; });
        EXPECT_NEAR(LargestPhaseStep(grid), c.step, 1e-12) << c.tilt;
        EXPECT_NEAR(ComputePsf(grid).peakX, c.peakX, 1e-6) << c.tilt;
    }
}

TEST(PupilGrid, PhaseStepSkipsUnlitNeighbours) {
    PupilGrid grid = CircularPupil(8, 0.0);
    grid.opdWaves[3 * 8 + 3] = 0.2;  // one sample 0.2 wave above its lit neighbours
    EXPECT_DOUBLE_EQ(LargestPhaseStep(grid), 0.2);
    grid.opdWaves[3 * 8 + 4] = NAN;  // a blocked neighbour adds no step
    grid.opdWaves[3 * 8 + 2] = NAN;
    grid.opdWaves[2 * 8 + 3] = NAN;
    grid.opdWaves[4 * 8 + 3] = NAN;
    EXPECT_EQ(LargestPhaseStep(grid), 0.0);
}

}  // namespace
