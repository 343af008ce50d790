// The display bundles: concentric rings and crossed diameters, their running
// sums, and the trace of every ray.
#include <cmath>

#include <gtest/gtest.h>

#include "model/display_bundle.h"
#include "model/records.h"
#include "model/trace_log.h"
#include "tests/model_fixture.h"

namespace {

// The ring pattern's bundle, read from one build shared by the suite; the
// crossed diameters, and the trace again with the tables emptied (which
// traces the single ray, the field trace's work ray, anew), get builds of
// their own.
using DisplayBundle = BuiltModelTest;
using DisplayBundleBuilds = ModelStateTest;

TEST_F(DisplayBundle, RingZeroIsSixteenTracedRaysOnTheAxis) {
    for (int j = 0; j < 16; ++j) {
        const RayRecord& ray = DisplayBundlePattern2.rings[0][j];
        EXPECT_EQ(ray.status, 1);
        EXPECT_EQ(ray.stages[0].position.x, 0.0);
        EXPECT_EQ(ray.stages[0].position.y, 0.0);
        EXPECT_EQ(ray.stages[4].position.z, 1.0679999999999998);
    }
}

TEST_F(DisplayBundle, OuterRingRadiusIsTheAccumulatedSum) {
    // Ray 0 of a ring starts on the +x axis, which the trace turns back exactly.
    EXPECT_EQ(DisplayBundlePattern2.rings[6][0].stages[0].position.x, 0.20833333333333331);
    EXPECT_EQ(DisplayBundlePattern2.rings[1][0].stages[0].position.x, 0.20833333333333334 / 6);
}

TEST_F(DisplayBundle, EveryRayReachesF2) {
    for (int r = 0; r < 7; ++r) {
        for (int j = 0; j < 16; ++j) {
            const Vec3& f2 = DisplayBundlePattern2.rings[r][j].stages[5].position;
            EXPECT_EQ(f2.z, 1.1);
            EXPECT_NEAR(std::hypot(f2.x, f2.y), 0, 1e-16);
        }
    }
}

TEST_F(DisplayBundleBuilds, DiametersPinTheirFirstMiddleAndLastHeights) {
    RebuildModel(3);
    const RayRecord* diameter = DisplayBundlePattern3.rings[0];  // at angle 0: start x is h
    struct Case {
        int ray;
        double h;
    };
    const Case cases[] = {
        {0, -0.20833333333333334}, {10, 0.0}, {20, 0.20833333333333334}, {19, 0.18750000000000006}};
    for (const Case& c : cases) {
        EXPECT_EQ(diameter[c.ray].stages[0].position.x, c.h) << "ray " << c.ray;
    }
}

TEST_F(DisplayBundleBuilds, EmptyTablesTraceOnlyTheSingleRay) {
    RebuildModel(2);
    const int rings = DisplayBundlePattern2.count;
    DisplayBundlePattern2.count = 0;
    ResetTraceLog();
    BuildDisplayBundle();
    DisplayBundlePattern2.count = rings;
    EXPECT_EQ(Trace.traceRayCalls[static_cast<int>(TracePhase::DisplayBundle)], 1);
}

}  // namespace
