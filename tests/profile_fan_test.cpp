// The profile fan: the design conditions it was built from (equal optical
// paths to F1 and from F1 to F2, the sine condition), its spacing on the
// secondary, and the surface data it derives.
#include <cmath>

#include <gtest/gtest.h>

#include "model/ray_tracer.h"
#include "model/records.h"
#include "tests/model_fixture.h"

namespace {

double Distance(const Vec3& a, const Vec3& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const RayRecord& FanRay(int i) { return ProfileFan.rings[0][i]; }

using ProfileFanTest = BuiltModelTest;

TEST_F(ProfileFanTest, EveryRayHasTheSamePathToF1AndFromF1ToF2) {
    const Vec3 f1 = {0, 0, F1Z};
    const Vec3 f2 = {0, 0, F1Z + F1ToF2};
    double worstToF1 = 0, worstRelay = 0;
    for (int i = 0; i < kFanRayCount; ++i) {
        const Stage* s = FanRay(i).stages;
        // From the entrance plane z = 0, parallel to the axis.
        const double toF1 =
            s[1].position.z + Distance(s[1].position, s[2].position) + Distance(s[2].position, f1);
        const double relay = Distance(f1, s[3].position) + Distance(s[3].position, s[4].position) +
                             Distance(s[4].position, f2);
        worstToF1 = std::fmax(worstToF1, std::fabs(toF1 - PathToF1));
        worstRelay = std::fmax(worstRelay, std::fabs(relay - RelayPath));
    }
    EXPECT_LT(worstToF1, 1e-11);
    EXPECT_LT(worstRelay, 1e-11);
}

TEST_F(ProfileFanTest, EveryRayObeysTheSineConditionAtF2) {
    const double R = Surfaces[1].semiAperture;
    double worst = 0;
    for (int i = 0; i < kFanRayCount; ++i) {
        const Stage* s = FanRay(i).stages;
        const double sineAtF2 = std::fabs(s[4].direction.y);  // unit direction in the y-z plane
        worst = std::fmax(worst, std::fabs(sineAtF2 - ExitAperture * s[0].position.y / R));
    }
    EXPECT_LT(worst, 1e-11);
}

TEST_F(ProfileFanTest, SecondaryHeightsAreEvenlySpacedPastTheEdge) {
    const double Y2 = -Surfaces[2].semiAperture;
    for (int i = 1; i < kFanRayCount; ++i) {
        ASSERT_NEAR(FanRay(i).stages[2].position.y, i * Y2 / 4848, 5e-14) << "ray " << i;
    }
}

TEST_F(ProfileFanTest, AxisAndEdgeRaysAreExact) {
    EXPECT_TRUE(SameBits(FanRay(0).stages[0].position.y, 0.0));
    EXPECT_EQ(Construction.constructionY[0], 1e50);
    EXPECT_EQ(FanRay(4848).stages[0].position.y, 0.20833333333333334);
    // Ray 4848 meets the secondary at its rim, whose height is the secondary's
    // semi-aperture; ray 7000 starts at the largest height H of the fan. The
    // figures are those of the reviewed golden report.
    EXPECT_EQ(FanRay(4848).stages[2].position.y, -0.06682091959907135);
    EXPECT_EQ(Surfaces[2].semiAperture, 0.06682091959907135);
    EXPECT_EQ(FanRay(7000).stages[0].position.y, 0.28232657829427893);
    EXPECT_EQ(ProfileMaxHeight, 0.28232657829427893);
}

TEST_F(ProfileFanTest, ConstructionHeightsStrictlyDecrease) {
    for (int j = 1; j < kFanRayCount; ++j) {
        ASSERT_LT(Construction.constructionY[j], Construction.constructionY[j - 1]) << "ray " << j;
    }
}

TEST_F(ProfileFanTest, DerivedSurfaceDataMatchTheDesign) {
    // Quoted design figures, to the digits quoted.
    EXPECT_NEAR(Surfaces[2].semiAperture, 0.06682, 5e-6);
    EXPECT_NEAR(Surfaces[3].semiAperture, 0.04028, 5e-6);
    EXPECT_NEAR(Surfaces[4].semiAperture, 0.005862, 5e-7);
    EXPECT_NEAR(ProfileMaxHeight, 0.2823, 5e-5);
    const int sideFlags[] = {1, 0, 1, 1};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Surfaces[k].sideFlag, sideFlags[k - 1]) << "surface " << k;
}

TEST_F(ProfileFanTest, LookupFromAFanRaysStartReproducesItBitForBit) {
    for (int i = 1; i < kFanRayCount; ++i) {
        const RayRecord& fan = FanRay(i);
        RayRecord ray{};
        ray.stages[0].position = {0, fan.stages[0].position.y, 0};
        TraceRay(&ray, 0, 5, 0, 0);
        for (int s = 1; s <= 5; ++s) {
            const Stage& a = ray.stages[s];
            const Stage& b = fan.stages[s];
            ASSERT_TRUE(
                SameBits(a.position.y, b.position.y) && SameBits(a.position.z, b.position.z) &&
                SameBits(a.direction.y, b.direction.y) && SameBits(a.direction.z, b.direction.z))
                << "ray " << i << " stage " << s;
        }
    }
}

}  // namespace
