// The start-up sequence and the reset: a build after ResetModelState gives the
// same bits as the first build of the process, and the reset leaves nothing of
// a build behind (tables, parameters, view and spot state).
#include <cmath>

#include <gtest/gtest.h>

#include "model/ray_tables.h"
#include "model/records.h"
#include "model/trace_log.h"
#include "spot/spot_view.h"
#include "tests/model_fixture.h"
#include "view3d/camera.h"
#include "view3d/fit_scene.h"
#include "view3d/view_flags.h"

namespace {

// A few figures that depend on every step of the build.
struct BuildFigures {
    double zoom, centreZ, f1z, rim2, spotX, spotY;
    long long traces;
};

BuildFigures Figures(double zoom) {
    const RayRecord& ray = FieldBundlesPattern2[4].rings[6][3];
    long long traces = 0;
    for (long long calls : Trace.traceRayCalls) traces += calls;
    return {zoom,
            LastSceneCentre.cz,
            F1Z,
            Surfaces[2].rimZ,
            ray.stages[4].position.x,
            ray.stages[4].position.y,
            traces};
}

using Startup = ModelStateTest;

TEST_F(Startup, ABuildAfterResetRepeatsTheFirstBitForBit) {
    const BuildFigures first = Figures(BuildModel());
    ResetModelState();
    const BuildFigures second = Figures(BuildModel());
    EXPECT_TRUE(SameBits(first.zoom, second.zoom));
    EXPECT_TRUE(SameBits(first.centreZ, second.centreZ));
    EXPECT_TRUE(SameBits(first.f1z, second.f1z));
    EXPECT_TRUE(SameBits(first.rim2, second.rim2));
    EXPECT_TRUE(SameBits(first.spotX, second.spotX));
    EXPECT_TRUE(SameBits(first.spotY, second.spotY));
    EXPECT_EQ(first.traces, second.traces);
    // The figures of the viewer's start-up (printed by the report tool).
    EXPECT_EQ(second.zoom, 0.4905293150684931);
    EXPECT_EQ(second.centreZ, 0.790027397260274);
    EXPECT_EQ(second.traces, 712687);
}

TEST_F(Startup, WithoutCentringTheModelStaysInModelCoordinates) {
    EXPECT_EQ(BuildModel(StartupOptions{3, false}), 0.0);
    EXPECT_EQ(BundlePattern, 3);
    EXPECT_FALSE(SceneCentred);
    EXPECT_EQ(F1Z, 0.9);
    EXPECT_EQ(Surfaces[4].vertex.z, 1.0679999999999998);
    EXPECT_EQ(DisplayBundlePattern3.count, 2);
}

TEST_F(Startup, ResetLeavesTheStateBeforeStartUp) {
    BuildModel(StartupOptions{3, true});
    SetStartUpView(0.49);
    View.aspect = 1.25;
    FillMirrors = 0;
    ShowNormals = 1;
    FirstRaySegment = kRaysFromEntrance;
    LastRaySegment = kRaysToFinalFocus;
    observationPlaneZ[1] = 0.1;
    AiryRadiusF1 = AiryRadiusF2 = 1e-5;
    BundlePattern = 2;  // the pattern-3 tables must be freed all the same

    ResetModelState();
    EXPECT_EQ(BundlePattern, 0);
    EXPECT_EQ(F1Z, 0.0);
    EXPECT_EQ(F2NominalZ, 0.0);
    EXPECT_EQ(ProfileMaxHeight, 0.0);
    EXPECT_EQ(Surfaces[2].triangleCount, 0);
    EXPECT_EQ(Surfaces[2].semiAperture, 0.0);
    EXPECT_EQ(Construction.constructionY[7000], 0.0);
    for (const RayTable* table : {&ProfileFan, &SingleRay, &DisplayBundlePattern3,
                                  &FieldBundlesPattern3[0], &FieldBundlesPattern3[4]}) {
        EXPECT_EQ(table->count, 0);
        EXPECT_EQ(table->rings[0], nullptr);
    }
    EXPECT_FALSE(SceneCentred);
    EXPECT_EQ(LastSceneCentre.cz, 0.0);
    EXPECT_EQ(Trace.traceRayCalls[static_cast<int>(TracePhase::FieldBundles)], 0);
    EXPECT_EQ(View.zoomHalfWidth, 0.0);
    EXPECT_EQ(View.aspect, 0.0);
    EXPECT_EQ(View.viewMatrix[2], 0.0);
    EXPECT_EQ(FillMirrors, 1);
    EXPECT_EQ(ShowNormals, 0);
    EXPECT_EQ(FirstRaySegment, 4);
    EXPECT_EQ(LastRaySegment, -1);
    EXPECT_EQ(observationPlaneZ[1], 0.0);
    EXPECT_EQ(AiryRadiusF1, 0.0);
    EXPECT_EQ(AiryRadiusF2, 0.0);
}

}  // namespace
