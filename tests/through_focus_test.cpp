// Through focus: a bundle with a known focus shift is found between the
// samples, an unbracketed minimum is flagged, and the on-axis bundle of the
// design comes to focus on the nominal planes of F1 and F2.
#include <cmath>

#include <gtest/gtest.h>

#include "model/ray_tables.h"
#include "model/records.h"
#include "spot/spot_view.h"
#include "spot/through_focus.h"
#include "tests/bundle_fixture.h"
#include "tests/model_fixture.h"

namespace {

using ThroughFocus = ModelStateTest;
using ThroughFocusOfTheBuiltModel = BuiltModelTest;

// A ring of rays from height 0.1 at z = 0 that meet at (cx, cy, focusZ),
// written at stage 4 (the segment the F2 spots come from).
void FillConvergingRing(BundleFixture& fixture, RayTable& table, double focusZ, double cx,
                        double cy) {
    fixture.Fill(table, 1, 12, [&](int, int ray) {
        const double a = ray * (M_PI / 6.0);
        const Vec3 start = {0.1 * std::cos(a), 0.1 * std::sin(a), 0.0};
        const Vec3 d = {cx - start.x, cy - start.y, focusZ};
        const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        RayRecord r = UnwrittenRay(1);
        r.stages[4].position = start;
        r.stages[4].direction = {d.x / len, d.y / len, d.z / len};
        return r;
    });
}

struct ShiftCase {
    double focusZ, cx, cy;
    double step;
    size_t samples;  // 2 n + 1, n the whole steps in the half range 0.05
};

TEST_F(ThroughFocus, FindsAKnownFocusShiftBetweenTheSamples) {
    // Focus 0.0123 beyond the nominal plane 1.0, off the axis, and one short of it.
    for (const ShiftCase& c :
         {ShiftCase{1.0123, 0.0, 0.0, 0.01, 11}, ShiftCase{1.0123, 0.02, -0.01, 0.01, 11},
          ShiftCase{0.99137, 0.0, 0.0, 0.004, 25}}) {
        BundleFixture fixture;
        RayTable table{};
        FillConvergingRing(fixture, table, c.focusZ, c.cx, c.cy);
        const ThroughFocusCurve curve = SweepFocus(table, 2, 1.0, {0.05, c.step});
        ASSERT_EQ(curve.samples.size(), c.samples) << c.step;
        EXPECT_TRUE(curve.best.bracketed);
        EXPECT_NEAR(curve.best.offset, c.focusZ - 1.0, 1e-12) << c.focusZ;
        EXPECT_LT(curve.best.rmsRadius, 1e-14);
    }
}

TEST_F(ThroughFocus, SamplesLieOnWholeStepsAboutTheNominalPlane) {
    BundleFixture fixture;
    RayTable table{};
    FillConvergingRing(fixture, table, 1.0, 0.0, 0.0);
    const ThroughFocusCurve curve = SweepFocus(table, 2, 1.0, {0.03, 0.01});
    ASSERT_EQ(curve.samples.size(), 7u);
    EXPECT_EQ(curve.samples[0].offset, -0.03);
    EXPECT_EQ(curve.samples[3].offset, 0.0);
    EXPECT_EQ(curve.samples[6].offset, 0.03);
    // Height 0.1 over a focal distance of 1: on the plane 0.03 away the ring has
    // radius 0.003, so RMS and geometric radius are both 0.003.
    EXPECT_NEAR(curve.samples[6].rmsRadius, 0.003, 1e-15);
    EXPECT_NEAR(curve.samples[6].geometricRadius, 0.003, 1e-15);
}

TEST_F(ThroughFocus, AMinimumBeyondTheSweepIsNotBracketed) {
    BundleFixture fixture;
    RayTable table{};
    FillConvergingRing(fixture, table, 1.2, 0.0, 0.0);
    const ThroughFocusCurve curve = SweepFocus(table, 2, 1.0, {0.05, 0.01});
    EXPECT_FALSE(curve.best.bracketed);
    EXPECT_EQ(curve.best.offset, 0.05);
}

TEST_F(ThroughFocusOfTheBuiltModel, OnAxisBundleFocusesOnTheNominalPlanes) {
    struct Focus {
        int index;
        double nominalZ;
    };
    for (const Focus& f : {Focus{1, 0.9}, Focus{2, 1.1}}) {
        const FocusSweep sweep = DefaultFocusSweep(f.index);
        const ThroughFocusCurve curve =
            SweepFocus(*ActiveDisplayBundle(), f.index, f.nominalZ, sweep);
        EXPECT_TRUE(curve.best.bracketed) << f.index;
        EXPECT_LT(std::fabs(curve.best.offset), sweep.step / 100.0) << f.index;
    }
}

TEST_F(ThroughFocusOfTheBuiltModel, DefaultSweepIsTheDiffractionDepthOfFocusIn40Steps) {
    // lambda = 3.05e-6 / 1.22 = 2.5e-6; N at F2 = 2.7324072505239863.
    const FocusSweep sweep = DefaultFocusSweep(2);
    EXPECT_NEAR(sweep.halfRange, 2 * 2.5e-6 * 7.46604938271605, 1e-18);
    EXPECT_NEAR(sweep.step, sweep.halfRange / 20, 1e-20);
}

}  // namespace
