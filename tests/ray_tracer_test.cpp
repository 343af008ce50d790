// The design tracer: the axial ray, the axial threshold, the turn back to a
// ray's azimuth, and the reference look-up against the literal scan.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "model/ray_tables.h"
#include "model/ray_tracer.h"
#include "model/records.h"
#include "tests/model_fixture.h"

namespace {

// Tests that trace single rays through the built model share its build;
// those that build the model their own way build it themselves.
using RayTracer = BuiltModelTest;
using ReferenceSearchOnTheBuiltFan = BuiltModelTest;
using ReferenceSearchTest = ModelStateTest;

// A ray is given by its start alone: stage 0 lies in the plane z = 0 and points along +z, and the
// other fields stay zero until TraceRay fills the later stages in place.
RayRecord StartAt(double x, double y) {
    RayRecord ray{};
    ray.status = 1;
    ray.stages[0].position = {x, y, 0};
    ray.stages[0].direction = {0, 0, 1};
    return ray;
}

TEST_F(RayTracer, AxialRayMeetsEveryVertexAndF2) {
    RayRecord ray = StartAt(0, 0);
    TraceRay(&ray, 0, 5, 0, 0);
    // Quoted design figures; exact (zero components may carry a sign).
    const Vec3 positions[] = {{0, 0, 1},
                              {0, 0, 0.3520547945205481},
                              {0, 0, 1.228},
                              {0, 0, 1.0679999999999998},
                              {0, 0, 1.1}};
    // Directions are those leaving each stage, so the sign of z flips at stages 1 to 4; stage 5
    // lies at z = 1.1, beyond 1.068, and keeps the +1 of stage 4.
    const Vec3 directions[] = {{0, 0, -1}, {0, 0, 1}, {0, 0, -1}, {0, 0, 1}, {0, 0, 1}};
    for (int s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        const Stage& stage = ray.stages[s];
        EXPECT_EQ(stage.position.x, positions[s - 1].x);
        EXPECT_EQ(stage.position.y, positions[s - 1].y);
        EXPECT_EQ(stage.position.z, positions[s - 1].z);
        EXPECT_EQ(stage.direction.x, directions[s - 1].x);
        EXPECT_EQ(stage.direction.y, directions[s - 1].y);
        EXPECT_EQ(stage.direction.z, directions[s - 1].z);
    }
}

TEST_F(RayTracer, StartWithinTheAxialThresholdBecomesExactlyAxial) {
    // This start is about 1.27e-14 from the axis, farther than the 1e-14 that must stay off it
    // below, so a limit on the radius could not pass both checks; each coordinate has to be small
    // by itself.
    RayRecord ray = StartAt(9e-15, -9e-15);
    TraceRay(&ray, 0, 5, 0, 0);
    // SameBits also rejects -0.0, which EXPECT_EQ would accept and which the negative y start
    // could leave behind.
    EXPECT_TRUE(SameBits(ray.stages[0].position.x, 0.0));
    EXPECT_TRUE(SameBits(ray.stages[0].position.y, 0.0));
    EXPECT_EQ(ray.stages[3].position.z, 1.228);

    RayRecord justOutside = StartAt(1e-14, 0);
    TraceRay(&justOutside, 0, 2, 0, 0);
    EXPECT_NE(justOutside.stages[0].position.x, 0.0);
}

TEST_F(RayTracer, StartOnTheXAxisIsTheMeridionalRayTurnedAQuarterTurn) {
    const double h = 0.13;
    RayRecord meridional = StartAt(0, h);
    const Stage meridionalResult = TraceRay(&meridional, 0, 5, 0, 0);
    RayRecord turned = StartAt(h, 0);
    const Stage turnedResult = TraceRay(&turned, 0, 5, 0, 0);

    // Stage 0 is turned into the meridional plane and back as well, so the start returns only to
    // within rounding.
    EXPECT_NEAR(turned.stages[0].position.x, h, 1e-16);
    EXPECT_NEAR(turned.stages[0].position.y, 0, 1e-16);
    for (int s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_NEAR(turned.stages[s].position.x, meridional.stages[s].position.y, 1e-15);
        EXPECT_NEAR(turned.stages[s].position.y, 0, 1e-15);
        // The turn is about the z axis and leaves z alone, hence exact equality here and a
        // tolerance for x and y.
        EXPECT_EQ(turned.stages[s].position.z, meridional.stages[s].position.z);
        EXPECT_NEAR(turned.stages[s].direction.x, meridional.stages[s].direction.y, 1e-15);
        EXPECT_NEAR(turned.stages[s].direction.y, 0, 1e-15);
    }
    EXPECT_EQ(turned.stages[1].normal.x, 0.0);  // the stage-1 normal stays meridional
    EXPECT_EQ(turnedResult.position.x, 0.0);
    EXPECT_EQ(turnedResult.position.y, meridionalResult.position.y);
}

TEST_F(RayTracer, ReturnedStageIsTheMeridionalOneBeforeTheTurnBack) {
    RayRecord ray = StartAt(-0.05, 0.08);
    const Stage result = TraceRay(&ray, 0, 4, 0, 0);
    const Vec3& p = ray.stages[4].position;
    EXPECT_EQ(result.position.x, 0.0);
    // The root is never negative, so this also requires the meridional ray to be still on the
    // positive y side at stage 4.
    EXPECT_NEAR(result.position.y, std::sqrt(p.x * p.x + p.y * p.y), 1e-15);
    EXPECT_EQ(result.position.z, p.z);
}

TEST_F(ReferenceSearchOnTheBuiltFan, BisectionAgreesWithTheScanOnSpecialHeights) {
    const double inf = std::numeric_limits<double>::infinity();
    const double* column = Construction.constructionY;
    std::vector<double> heights = {std::nan(""), inf, -inf, 0.0, -0.0, 1e50, 2e50, -1e300};
    for (int j : {1, 2, 3, 100, 3500, 6999, 7000}) {
        heights.push_back(column[j]);
        // The fan height and the doubles next to it on either side show a tie broken differently
        // by the two searches, such as < against <=.
        heights.push_back(std::nextafter(column[j], inf));
        heights.push_back(std::nextafter(column[j], -inf));
    }
    // FindReferenceRay follows this global mode; set to the scan, the loop would compare the scan
    // with itself.
    ReferenceSearchMode = ReferenceSearch::Bisection;
    for (double yX : heights) {
        SCOPED_TRACE(yX);
        EXPECT_EQ(FindReferenceRay(yX), ScanReferenceDownward(yX));
    }
    EXPECT_EQ(ScanReferenceDownward(std::nan("")), 0);
    EXPECT_EQ(ScanReferenceDownward(inf), 0);
    // Beyond the last fan ray the outermost ray is the reference.
    EXPECT_EQ(FindReferenceRay(std::nextafter(column[7000], -inf)), 7000);
}

// RecordLookup has no other way to reach the running test's vector, so this must be set before the
// hook is installed.
std::vector<std::pair<double, int>>* lookups = nullptr;
void RecordLookup(double yX, int index) { lookups->push_back({yX, index}); }

TEST_F(ReferenceSearchTest, BisectionAgreesWithTheScanOverEveryLookupOfAStartUp) {
    std::vector<std::pair<double, int>> recorded;
    lookups = &recorded;
    ObserveReferenceLookup = RecordLookup;
    ReferenceSearchMode = ReferenceSearch::Bisection;
    RebuildModel(2);
    // Unhooked before the ASSERT, which can leave the test early and end the life of `recorded`.
    ObserveReferenceLookup = nullptr;

    // Without this floor a hook that was never called would give zero mismatches and pass.
    ASSERT_GT(recorded.size(), 100000u);
    size_t mismatches = 0;
    // Counted rather than expected one by one, so a broken search gives one failure instead of
    // thousands.
    for (const auto& [yX, index] : recorded) mismatches += ScanReferenceDownward(yX) != index;
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(ReferenceSearchTest, BothSearchesBuildTheSameModel) {
    ReferenceSearchMode = ReferenceSearch::DownwardScan;
    RebuildModel(2);
    // Copied by value, because the second RebuildModel writes its rays into the same global
    // bundles.
    std::vector<RayRecord> scanned(FieldBundlesPattern2[4].rings[6],
                                   FieldBundlesPattern2[4].rings[6] + 16);
    // The mode has to change before the rebuild, since the look-ups happen while the model is
    // being built.
    ReferenceSearchMode = ReferenceSearch::Bisection;
    RebuildModel(2);
    for (int j = 0; j < 16; ++j) {
        const RayRecord& ray = FieldBundlesPattern2[4].rings[6][j];
        EXPECT_EQ(ray.status, scanned[j].status);
        EXPECT_TRUE(SameBits(ray.stages[5].position.x, scanned[j].stages[5].position.x));
        EXPECT_TRUE(SameBits(ray.stages[5].position.y, scanned[j].stages[5].position.y));
    }
}

}  // namespace
