// The field bundles: directions, start points on the templates' primary hits,
// and the on-axis field set against the display bundle.
#include <cmath>

#include <gtest/gtest.h>

#include "model/field_bundles.h"
#include "model/records.h"
#include "model/spot_rule.h"
#include "tests/model_fixture.h"

namespace {

using FieldDirectionTest = ModelStateTest;

using FieldBundlesTest = BuiltModelTest;

TEST_F(FieldDirectionTest, OnAxisFieldHasANegativeZeroY) {
    // The azimuth of -45° makes the sine negative, and zero times a negative number is -0.0, not
    // +0.0.
    const Vec3 d = FieldDirectionVector(0.0, 3.141592653589793 * (-0.25));
    EXPECT_EQ(d.x, 0.0);
    // EXPECT_EQ takes -0.0 and +0.0 as equal, so only the sign bit tells them apart.
    EXPECT_TRUE(std::signbit(d.y));
    EXPECT_EQ(d.z, 1.0);
}

TEST_F(FieldDirectionTest, UsesTheCancellingSineNotSinTheta) {
    const double theta = 1.0 / 60 * 0.017453292519943295;
    // At one arcminute theta is about 2.9e-4 and 1 - cos² about 8.5e-8. Rounding near 1 costs
    // about 1e-16, so the square root is off by a relative 1e-9 or less, between the two limits.
    const double relative =
        std::fabs(FieldDirectionVector(1.0 / 60, 0.0).x - std::sin(theta)) / std::sin(theta);
    EXPECT_GT(relative, 1e-13);  // differs, through the cancellation in 1 - cos^2
    EXPECT_LT(relative, 1e-7);
}

TEST_F(FieldBundlesTest, FieldRaysStartOnTheTemplatesPrimaryHitMovedBack) {
    for (int c = 0; c < kFieldBundleCount; ++c) {
        const Vec3 d =
            FieldDirectionVector(FieldOfBundle(c).thetaDegrees, FieldOfBundle(c).azimuth);
        const RayRecord& ray = FieldBundlesPattern2[c].rings[4][7];
        // Stage 0 holds a ray's start, stage 1 its hit on the primary. The expected start is the
        // hit moved back by hit.z along d.
        const Vec3& hit = DisplayBundlePattern2.rings[4][7].stages[1].position;
        EXPECT_EQ(ray.stages[0].position.x, hit.x - hit.z * d.x);
        EXPECT_EQ(ray.stages[0].position.y, hit.y - hit.z * d.y);
        // This is hit.z - hit.z * d.z in factored form; the comparison is exact, so the other form
        // could fail by a rounding.
        EXPECT_EQ(ray.stages[0].position.z, hit.z * (1 - d.z));
        EXPECT_EQ(ray.stages[0].direction.z, d.z);
    }
}

TEST_F(FieldBundlesTest, ChiefRaysPassThroughThePrimarysVertex) {
    for (int c = 0; c < kFieldBundleCount; ++c) {
        for (int j = 0; j < 16; ++j) {
            const RayRecord& ray = FieldBundlesPattern2[c].rings[0][j];
            if (ray.status == 0) continue;
            const Vec3& p = ray.stages[1].position;
            EXPECT_NEAR(std::hypot(p.x, p.y), 0, 1e-13) << c << "," << j;
            EXPECT_NEAR(p.z, 1.0, 1e-13);
        }
    }
}

TEST_F(FieldBundlesTest, OnAxisFieldSpotsCoincideWithTheDisplayBundles) {
    // Stage 2 is compared in the F1 plane and stage 4 in the F2 plane.
    for (int g : {2, 4}) {
        const double plane = g == 2 ? F1NominalZ : F2NominalZ;
        for (int r = 0; r < 7; ++r) {
            for (int j = 0; j < 16; ++j) {
                const RayRecord& field = FieldBundlesPattern2[0].rings[r][j];
                ASSERT_EQ(field.status, 1);
                const SpotPoint a = SpotOnPlane(field.stages[g], plane);
                const SpotPoint b = SpotOnPlane(DisplayBundlePattern2.rings[r][j].stages[g], plane);
                // The two bundles start their rays at different points, so the spots agree only to
                // rounding.
                EXPECT_NEAR(a.x, b.x, 1e-12);
                EXPECT_NEAR(a.y, b.y, 1e-12);
            }
        }
    }
}

TEST_F(FieldBundlesTest, OffAxisSpotsMoveAwayFromTheAxisWithTheFieldAngle) {
    // The image of a field at angle theta lies about f * theta off the axis:
    // the chief rays' spots at F2 grow with the field set.
    double previous = -1;
    for (int c = 0; c < kFieldBundleCount; ++c) {
        const RayRecord& chief = FieldBundlesPattern2[c].rings[3][0];
        ASSERT_EQ(chief.status, 1);
        const SpotPoint spot = SpotOnPlane(chief.stages[4], F2NominalZ);
        const double offAxis = std::hypot(spot.x, spot.y);
        // The comparison is strict, so the sets must come in order of growing angle; starting from
        // -1 lets set 0 pass at distance 0.
        EXPECT_GT(offAxis, previous) << "set " << c;
        previous = offAxis;
    }
}

}  // namespace
