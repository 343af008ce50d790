// Allocation and release of the ray tables per bundle pattern.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/model_fixture.h"

#include "model/ray_tables.h"
#include "model/records.h"

namespace {

using RayTables = ModelStateTest;

// Base for the tests that set BundlePattern and allocate the tables themselves: each test leaves
// its tables in place and TearDown gives them back.
class RayTablesTest : public ModelStateTest {
  protected:
    void TearDown() override {
        // Released here and not at the end of each test body, because a failed ASSERT leaves the
        // body early and would skip the release.
        ReleaseRayTables();
        ModelStateTest::TearDown();
    }
};

TEST_F(RayTablesTest, RingPatternAllocatesOnlyItsOwnTables) {
    BundlePattern = 2;
    AllocateRayTables();
    EXPECT_EQ(DisplayBundlePattern3.count, 0);
    EXPECT_EQ(DisplayBundlePattern3.rings[0], nullptr);
    for (const RayTable& set : FieldBundlesPattern3) {
        EXPECT_EQ(set.count, 0);
        EXPECT_EQ(set.rings[0], nullptr);
    }
    // 7 rings of 16 rays make 112 rays for each bundle. The count is asserted, not just expected,
    // before the ring pointers are looked at.
    ASSERT_EQ(DisplayBundlePattern2.count, 7);
    EXPECT_EQ(DisplayBundlePattern2.used, 16);
    for (const RayTable& set : FieldBundlesPattern2) {
        EXPECT_EQ(set.count, 7);
        EXPECT_EQ(set.used, 16);
        EXPECT_EQ(set.capacity, 16);
        for (int r = 0; r < 7; ++r) EXPECT_NE(set.rings[r], nullptr);
    }
    // Room for rays 0 to 7000, of which 0 to 4848 count as used.
    EXPECT_EQ(ProfileFan.capacity, 7001);
    EXPECT_EQ(ProfileFan.used, 4849);
    EXPECT_EQ(ProfileFan.stride, 242);
}

TEST_F(RayTablesTest, FieldSetsAreIndependentOfEachOtherAndOfTheDisplayBundle) {
    BundlePattern = 2;
    AllocateRayTables();
    // One slot is written in the first field set; the same slot in a neighbouring set and in the
    // display bundle must still hold its NaN, which shared storage would overwrite.
    FieldBundlesPattern2[0].rings[3][5].stages[2].position.x = 7.0;
    EXPECT_TRUE(std::isnan(FieldBundlesPattern2[1].rings[3][5].stages[2].position.x));
    EXPECT_TRUE(std::isnan(DisplayBundlePattern2.rings[3][5].stages[2].position.x));
}

TEST_F(RayTablesTest, UnwrittenStagesReadAsNaN) {
    BundlePattern = 2;
    AllocateRayTables();
    // The last ray of the last ring, so the NaN fill has to reach the end of the tables.
    const Stage& stage = FieldBundlesPattern2[4].rings[6][15].stages[4];
    EXPECT_TRUE(std::isnan(stage.position.z));
    EXPECT_TRUE(std::isnan(stage.normal.y));
    EXPECT_TRUE(std::isnan(stage.direction.x));
}

// Each pattern's active tables exist after allocation and are gone after
// release (the sanitizer build checks that nothing leaks).
TEST_F(RayTables, EveryPatternReleasesWhatItAllocated) {
    for (int pattern = 0; pattern <= 3; ++pattern) {
        SCOPED_TRACE(pattern);
        BundlePattern = pattern;
        AllocateRayTables();
        ASSERT_NE(ProfileFan.rings[0], nullptr);
        ASSERT_NE(SingleRay.rings[0], nullptr);
        for (int c = 0; c < kFieldBundleCount; ++c) {
            const RayTable* set = ActiveFieldBundle(c);
            // Pattern 0 has no field sets, so the look-up gives null there and a table for
            // patterns 1 to 3.
            ASSERT_EQ(set == nullptr, pattern == 0);
            if (set) {
                EXPECT_NE(set->rings[0], nullptr);
            }
        }
        ReleaseRayTables();
        EXPECT_EQ(ProfileFan.rings[0], nullptr);
        EXPECT_EQ(SingleRay.rings[0], nullptr);
        EXPECT_EQ(ProfileFan.count, 0);
        if (const RayTable* display = ActiveDisplayBundle()) {
            EXPECT_EQ(display->count, 0);  // nothing left to walk
        }
        for (int c = 0; c < kFieldBundleCount; ++c) {
            if (const RayTable* set = ActiveFieldBundle(c)) {
                EXPECT_EQ(set->rings[0], nullptr);
                EXPECT_EQ(set->count, 0);
            }
        }
    }
}

}  // namespace
