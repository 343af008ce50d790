// The GL-free half of the spot diagrams: the spot box over the ray sets of
// each pattern, the frame fitted around it with the Airy floor, the Airy
// radii, the marker-cross centre of a lost ray, and the Airy circle's chords.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/model_fixture.h"

#include <cmath>

#include "model/records.h"
#include "spot/spot_view.h"
#include "tests/bundle_fixture.h"

namespace {

using AiryRadius = ModelStateTest;
using MarkerCross = ModelStateTest;
using AiryCircle = ModelStateTest;

// A traced ray whose stage-g segment passes through (x, y) at z = 0 with slope
// (sx, sy) per unit z.
RayRecord RayThrough(int g, double x, double y, double sx = 0, double sy = 0, uint8_t status = 1) {
    RayRecord ray = UnwrittenRay(status);
    const double n = std::sqrt(sx * sx + sy * sy + 1.0);
    ray.stages[g].position = {x - 0.5 * sx, y - 0.5 * sy, -0.5};
    ray.stages[g].direction = {sx / n, sy / n, 1.0 / n};
    return ray;
}

class Spot : public ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        BundlePattern = 2;
        observationPlaneZ[1] = observationPlaneZ[2] = 0.0;
        AiryRadiusF1 = 0.01;
        AiryRadiusF2 = 0.02;
    }
    // Pattern 2 with one ring of `used` lost rays in every set.
    void AllLost(int used) {
        FillTable(DisplayBundlePattern2, 1, used, [](int, int) { return UnwrittenRay(0); });
        for (RayTable& t : FieldBundlesPattern2)
            FillTable(t, 1, used, [](int, int) { return UnwrittenRay(0); });
    }
};

TEST_F(Spot, WithNoTracedRayTheFrameIsTheAiryFloorAboutTheOrigin) {
    AllLost(3);
    double xMin, xMax, yMin, yMax;
    SpotBounds(2, &xMin, &xMax, &yMin, &yMax);
    EXPECT_EQ(xMin, 1.9e60);
    EXPECT_EQ(xMax, -1.9e60);
    for (int index : {1, 2}) {
        const double r = index == 1 ? AiryRadiusF1 : AiryRadiusF2;
        const double h = r * 1.06 * 0.5;  // 0.53 r
        const SpotFrame f = SpotFrameOf(1.5, index);
        EXPECT_EQ(f.left, 0.0 - 1.5 * h);
        EXPECT_EQ(f.right, 0.0 + 1.5 * h);
        EXPECT_EQ(f.bottom, -h);
        EXPECT_EQ(f.top, h);
    }
}

TEST_F(Spot, OneTracedRayIsCentredInAFrameOfTheAiryRadius) {
    AllLost(3);
    FieldBundlesPattern2[3].rings[0][2] = RayThrough(4, 0.25, -0.125);
    const SpotFrame f = SpotFrameOf(1.0, 2);
    const double h = 0.02 * 1.06 * 0.5;
    EXPECT_DOUBLE_EQ((f.left + f.right) * 0.5, 0.25);
    EXPECT_DOUBLE_EQ((f.bottom + f.top) * 0.5, -0.125);
    EXPECT_DOUBLE_EQ(f.top - f.bottom, 2 * h);
}

TEST_F(Spot, TheLargerExtentFillsTheFrameHeightWhicheverAxisItLiesOn) {
    struct Case {
        double x0, y0, x1, y1;  // two spots
        double aspect;
        double width, height;
    };
    const Case cases[] = {
        {-1.0, 0.5, 1.0, -0.5, 1.25, 2.65, 2.12},  // 2 wide, 1 high
        {0.0, -1.0, 0.5, 1.0, 1.25, 2.65, 2.12},   // 0.5 wide, 2 high
        {3.0, 3.0, 3.5, 4.0, 0.5, 0.53, 1.06},
    };
    for (const Case& c : cases) {
        AllLost(2);
        DisplayBundlePattern2.rings[0][0] = RayThrough(2, c.x0, c.y0, 0.1, -0.2);
        FieldBundlesPattern2[4].rings[0][1] = RayThrough(2, c.x1, c.y1, -0.3, 0.05);
        const SpotFrame f = SpotFrameOf(c.aspect, 1);
        EXPECT_NEAR(f.right - f.left, c.width, 1e-12);
        EXPECT_NEAR(f.top - f.bottom, c.height, 1e-12);
        EXPECT_NEAR((f.left + f.right) * 0.5, (c.x0 + c.x1) * 0.5, 1e-12);
        EXPECT_NEAR((f.bottom + f.top) * 0.5, (c.y0 + c.y1) * 0.5, 1e-12);
    }
}

TEST_F(Spot, BoundsFollowTheObservationPlaneAndTheWindowsStage) {
    // Stage 2 diverges in x, stage 4 in y: each window reads only its own stage.
    FillTable(DisplayBundlePattern2, 1, 2, [](int, int j) {
        RayRecord ray = RayThrough(2, 0, 0, j == 0 ? -0.5 : 0.5, 0);
        const RayRecord f2 = RayThrough(4, 0, 0, 0, j == 0 ? -0.25 : 0.25);
        ray.stages[4] = f2.stages[4];
        return ray;
    });
    for (RayTable& t : FieldBundlesPattern2)
        FillTable(t, 1, 1, [](int, int) { return UnwrittenRay(0); });
    struct Case {
        int index;
        double planeZ;
        double xExtent, yExtent;
    };
    for (const Case& c : {Case{1, 0.0, 0.0, 0.0}, Case{1, 2.0, 2.0, 0.0}, Case{2, 2.0, 0.0, 1.0},
                          Case{2, -4.0, 0.0, 2.0}}) {
        observationPlaneZ[c.index] = c.planeZ;
        double xMin, xMax, yMin, yMax;
        SpotBounds(c.index, &xMin, &xMax, &yMin, &yMax);
        EXPECT_NEAR(xMax - xMin, c.xExtent, 1e-15) << c.index << " at " << c.planeZ;
        EXPECT_NEAR(yMax - yMin, c.yExtent, 1e-15) << c.index << " at " << c.planeZ;
    }
}

TEST_F(Spot, SingleRayPatternUsesTheSingleRayAndItsFieldRay) {
    BundlePattern = 1;
    FillTable(SingleRay, 1, 1, [](int, int) { return RayThrough(4, -1.0, 0.0); });
    FillTable(FieldBundlePattern1, 1, 1, [](int, int) { return RayThrough(4, 1.0, 2.0); });
    double xMin, xMax, yMin, yMax;
    SpotBounds(2, &xMin, &xMax, &yMin, &yMax);
    EXPECT_EQ(xMin, -1.0);
    EXPECT_EQ(xMax, 1.0);
    EXPECT_EQ(yMin, 0.0);
    EXPECT_EQ(yMax, 2.0);
}

TEST_F(Spot, ReleasedRingArraysAreNotRead) {
    AllLost(1);
    FieldBundlesPattern2[1].rings[0][0] = RayThrough(2, 0.5, 0.5);
    std::free(DisplayBundlePattern2.rings[0]);  // released
    DisplayBundlePattern2.rings[0] = nullptr;
    double xMin, xMax, yMin, yMax;
    SpotBounds(1, &xMin, &xMax, &yMin, &yMax);
    EXPECT_EQ(xMin, 0.5);
    EXPECT_EQ(xMax, 0.5);
}

TEST_F(AiryRadius, F2FollowsTheExitApertureAndF1TheSecondarysCone) {
    ExitAperture = 0.18;
    EXPECT_EQ(ComputeAiryRadiusF2(), 8.333842114098158e-06);  // quoted design figure, exact
    // N = |F1Z - rimZ| / (2 semiAperture) = 0.5 / 0.1 = 5 either side of F1.
    Surfaces[2].semiAperture = 0.05;
    for (double rimZ : {0.4, 1.4}) {
        F1Z = 0.9;
        Surfaces[2].rimZ = rimZ;
        EXPECT_NEAR(ComputeAiryRadiusF1(), 3.05e-6 * 5, 1e-20) << "rim at " << rimZ;
        // The scene centring shifts both by the same amount: the radius stays.
        F1Z -= 0.79;
        Surfaces[2].rimZ -= 0.79;
        EXPECT_NEAR(ComputeAiryRadiusF1(), 3.05e-6 * 5, 1e-19);
    }
}

// r = (3.05e-6 |F1Z - rimZ|) / (2 semiAperture), left to right: with these
// figures the other grouping, 3.05e-6 (|F1Z - rimZ| / (2 semiAperture)), gives
// 1.1982142857142856e-05 and 1.8300000000000004e-05 instead.
TEST_F(AiryRadius, F1IsEvaluatedLeftToRight) {
    struct Case {
        double f1z, rimZ, semiAperture, radius;
    };
    for (const Case& c :
         {Case{0.9, 0.35, 0.07, 1.1982142857142858e-05}, Case{0.9, 0.3, 0.05, 1.83e-05}}) {
        F1Z = c.f1z;
        Surfaces[2].rimZ = c.rimZ;
        Surfaces[2].semiAperture = c.semiAperture;
        EXPECT_EQ(ComputeAiryRadiusF1(), c.radius) << c.rimZ;
    }
}

TEST_F(MarkerCross, IsPlacedFromAWrittenStageWhateverTheStatus) {
    struct Case {
        const char* what;
        RayRecord ray;
        bool drawn;
    };
    RayRecord lostLater = RayThrough(2, 0.3, -0.2, 0.1, 0.0, 0);  // lost beyond mirror 2
    RayRecord lostBefore = UnwrittenRay(0);  // hit search failed at mirror <= 2
    RayRecord halfWritten = RayThrough(2, 0.3, -0.2, 0.0, 0.0, 0);
    halfWritten.stages[2].direction = NaNStage().direction;
    RayRecord parallel = RayThrough(2, 0.3, -0.2);
    parallel.stages[2].direction = {1.0, 0.0, 0.0};  // never meets the plane
    const Case cases[] = {{"traced", RayThrough(2, 0.3, -0.2), true},
                          {"lost after stage 2", lostLater, true},
                          {"lost before stage 2", lostBefore, false},
                          {"direction unwritten", halfWritten, false},
                          {"parallel to the plane", parallel, false}};
    for (const Case& c : cases) {
        SpotPoint p{-7, -7};
        EXPECT_EQ(MarkerCrossCentre(c.ray, 2, 0.0, &p), c.drawn) << c.what;
        if (c.drawn) {
            EXPECT_NEAR(p.x, 0.3, 1e-15) << c.what;
            EXPECT_NEAR(p.y, -0.2, 1e-15) << c.what;
        }
    }
}

TEST_F(AiryCircle, ThirtySixChordsStartingAtZeroDegrees) {
    SpotSegment s[kAiryCircleSegments];
    AiryCircleSegments(0.5, -0.25, 2.0, s);
    EXPECT_EQ(s[0].from.x, 2.5);
    EXPECT_EQ(s[0].from.y, -0.25);
    for (int i = 0; i < kAiryCircleSegments; ++i) {
        const double a = i * 10 * 0.017453292519943295;
        EXPECT_NEAR(s[i].from.x, 0.5 + 2.0 * std::cos(a), 1e-14) << i;
        EXPECT_NEAR(s[i].from.y, -0.25 + 2.0 * std::sin(a), 1e-14) << i;
        const SpotSegment& next = s[(i + 1) % kAiryCircleSegments];
        EXPECT_NEAR(s[i].to.x, next.from.x, 1e-14) << i;  // a closed polygon
        EXPECT_NEAR(s[i].to.y, next.from.y, 1e-14) << i;
    }
    AiryCircleSegments(0.5, -0.25, 0.0, s);  // radius 0: all at the centre
    for (const SpotSegment& seg : s) {
        EXPECT_EQ(seg.from.x, 0.5);
        EXPECT_EQ(seg.to.y, -0.25);
    }
}

}  // namespace
