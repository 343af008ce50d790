// Spot statistics against hand-computed fixtures: three points, a symmetric
// ring about an off-axis centre, a bundle whose chief ray is lost, and the
// working f-number of the final focus.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/model_fixture.h"

#include "model/records.h"
#include "spot/spot_statistics.h"
#include "tests/bundle_fixture.h"

namespace {

using SpotStatisticsTest = ModelStateTest;

TEST_F(SpotStatisticsTest, ThreePointsHaveTheHandComputedCentroidAndRadii) {
    // (0,0), (3,0), (0,3): centroid (1,1); squared distances 2, 5, 5.
    const std::vector<BundleSpot> spots = {
        {0, 0, {0.0, 0.0}}, {1, 0, {3.0, 0.0}}, {1, 1, {0.0, 3.0}}};
    const SpotStatistics s = StatisticsOfSpots(spots, 4, 0.5);
    EXPECT_EQ(s.rays, 4);
    EXPECT_EQ(s.spots, 3);
    EXPECT_TRUE(s.hasChief);
    EXPECT_EQ(s.chief.x, 0.0);
    EXPECT_EQ(s.chief.y, 0.0);
    EXPECT_EQ(s.centroid.x, 1.0);
    EXPECT_EQ(s.centroid.y, 1.0);
    EXPECT_EQ(s.rmsRadius, 2.0);
    EXPECT_DOUBLE_EQ(s.geometricRadius, 2.23606797749979);
    EXPECT_EQ(s.rmsInAiry, 4.0);
    EXPECT_DOUBLE_EQ(s.geometricInAiry, 4.47213595499958);
}

TEST_F(SpotStatisticsTest, NoSpotsGiveZeroRadiiAndNoChief) {
    const SpotStatistics s = StatisticsOfSpots({}, 16, 1e-5);
    EXPECT_EQ(s.spots, 0);
    EXPECT_FALSE(s.hasChief);
    EXPECT_EQ(s.rmsRadius, 0.0);
    EXPECT_EQ(s.geometricRadius, 0.0);
}

// Ring 0: the chief ray at the centre (1, -1); ring 1: eight rays on a circle
// of radius 2 about it. Centroid the centre, RMS sqrt(8 * 4 / 9), geometric 2.
TEST_F(SpotStatisticsTest, SymmetricRingAboutAnOffAxisCentre) {
    BundleFixture fixture;
    RayTable table{};
    fixture.Fill(table, 2, 8, [](int ring, int ray) {
        if (ring == 0) return StraightRay(1.0, -1.0, 0.0, ray == 0 ? 1 : 0);
        const double a = ray * (M_PI / 4.0);
        return StraightRay(1.0 + 2.0 * std::cos(a), -1.0 + 2.0 * std::sin(a), 0.0);
    });
    const SpotStatistics s = BundleStatistics(table, 2, 4.5, 0.25);
    EXPECT_EQ(s.rays, 16);
    EXPECT_EQ(s.spots, 9);
    EXPECT_TRUE(s.hasChief);
    EXPECT_EQ(s.chief.x, 1.0);
    EXPECT_EQ(s.chief.y, -1.0);
    EXPECT_NEAR(s.centroid.x, 1.0, 1e-15);
    EXPECT_NEAR(s.centroid.y, -1.0, 1e-15);
    EXPECT_NEAR(s.rmsRadius, 1.8856180831641267, 1e-15);
    EXPECT_NEAR(s.geometricRadius, 2.0, 1e-15);
    EXPECT_NEAR(s.rmsInAiry, 7.542472332656507, 1e-14);
}

// Rays that converge to (0, 0, 2) from z = 0: the spot on the plane z = 1 is
// half the start height, and a lost chief ray leaves no chief spot.
TEST_F(SpotStatisticsTest, LostChiefRayHasNoChiefSpotAndIsNotCounted) {
    BundleFixture fixture;
    RayTable table{};
    fixture.Fill(table, 2, 4, [](int ring, int ray) {
        if (ring == 0) return ray == 0 ? UnwrittenRay(0) : StraightRay(0.0, 0.0, 0.0);
        const double a = ray * (M_PI / 2.0);
        RayRecord r = StraightRay(std::cos(a), std::sin(a), 0.0);
        const double len = std::sqrt(1.0 + 4.0);
        r.stages[2].position = {std::cos(a), std::sin(a), 0.0};
        r.stages[2].direction = {-std::cos(a) / len, -std::sin(a) / len, 2.0 / len};
        return r;
    });
    const SpotStatistics s = BundleStatistics(table, 1, 1.0, 1.0);
    EXPECT_EQ(s.rays, 8);
    EXPECT_EQ(s.spots, 7);
    EXPECT_FALSE(s.hasChief);
    EXPECT_NEAR(s.centroid.x, 0.0, 1e-16);
    EXPECT_NEAR(s.centroid.y, 0.0, 1e-16);
    // Three spots at the centre and four at radius 0.5: RMS sqrt(4 * 0.25 / 7).
    EXPECT_NEAR(s.rmsRadius, 0.3779644730092272, 1e-15);
    EXPECT_NEAR(s.geometricRadius, 0.5, 1e-15);
}

TEST_F(SpotStatisticsTest, WorkingFNumberOfTheFinalFocusFollowsTheExitAperture) {
    ExitAperture = 0.18;
    EXPECT_DOUBLE_EQ(WorkingFNumberF2(), 2.7324072505239863);
}

}  // namespace

namespace {

// The crossed diameters hold the axis ray in the middle of each diameter; the
// rings and the single ray start with it.
TEST(SpotStatistics, ChiefRayIsTheRayThroughTheCentreOfThePrimary) {
    BundleFixture fixture;
    fixture.Fill(DisplayBundlePattern3, 2, 21, [](int, int) { return StraightRay(0.0, 0.0, 0.0); });
    fixture.Fill(FieldBundlesPattern3[4], 2, 21,
                 [](int, int) { return StraightRay(0.0, 0.0, 0.0); });
    fixture.Fill(DisplayBundlePattern2, 7, 16, [](int, int) { return StraightRay(0.0, 0.0, 0.0); });
    EXPECT_EQ(ChiefRayOf(DisplayBundlePattern3).ray, 10);
    EXPECT_EQ(ChiefRayOf(FieldBundlesPattern3[4]).ray, 10);
    EXPECT_EQ(ChiefRayOf(DisplayBundlePattern2).ray, 0);
    EXPECT_EQ(ChiefRayOf(SingleRay).ray, 0);
}

}  // namespace
