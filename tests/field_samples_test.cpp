// The field angles of the wavefront analysis: the bundles' own, and the
// added ones evenly between 0 and the largest, along the widest bundle's
// azimuth, without repeating a bundle's angle.
#include <gtest/gtest.h>

#include "analysis/field_samples.h"

namespace {

constexpr double kArcmin = 1.0 / 60.0;  // degrees

// The built-in design's five fields (0 to 2′) at one azimuth, after the display bundle.
std::vector<SpotBundle> Builtin() {
    std::vector<SpotBundle> bundles = {{-1, 2, 0.0, 0.0, nullptr}};
    for (int c = 0; c < 5; ++c)
        bundles.push_back({c, 2, 0.5 * c * kArcmin, -0.7853981633974483, nullptr});
    return bundles;
}

TEST(FieldSamples, AddEvenlySpacedAnglesThatNoBundleHas) {
    struct Case {
        int extra;
        std::vector<double> addedArcmin;
    };
    const Case cases[] = {
        {0, {}},
        {1, {}},                        // 1′ is a bundle's
        {3, {}},                        // 0.5′, 1′, 1.5′ all are
        {2, {2.0 / 3.0, 4.0 / 3.0}},    // thirds of 2′
        {7, {0.25, 0.75, 1.25, 1.75}},  // eighths: the odd ones are new
    };
    for (const Case& c : cases) {
        const std::vector<FieldSample> samples = FieldSamples(Builtin(), c.extra);
        ASSERT_EQ(samples.size(), 5 + c.addedArcmin.size()) << c.extra;
        for (int b = 0; b < 5; ++b) {
            EXPECT_EQ(samples[b].bundle, b);
            EXPECT_EQ(samples[b].thetaDegrees, 0.5 * b * kArcmin);
        }
        for (size_t k = 0; k < c.addedArcmin.size(); ++k) {
            const FieldSample& s = samples[5 + k];
            EXPECT_EQ(s.bundle, -1);
            EXPECT_NEAR(s.thetaDegrees / kArcmin, c.addedArcmin[k], 1e-12) << c.extra;
            EXPECT_EQ(s.azimuth, -0.7853981633974483);
        }
    }
}

TEST(FieldSamples, AddedAnglesFollowTheWidestBundlesAzimuth) {
    // Crossed diameters: every bundle at 1′, at azimuths 0°, 36°, 72°, ...
    std::vector<SpotBundle> bundles = {{-1, 3, 0.0, 0.0, nullptr}};
    for (int c = 0; c < 5; ++c) bundles.push_back({c, 3, kArcmin, 0.6283185307179586 * c, nullptr});
    const std::vector<FieldSample> samples = FieldSamples(bundles, 1);
    ASSERT_EQ(samples.size(), 6u);
    EXPECT_NEAR(samples[5].thetaDegrees, 0.5 * kArcmin, 1e-15);
    EXPECT_EQ(samples[5].azimuth, 0.0);
    // Only on-axis bundles: there is no field to sample.
    const std::vector<SpotBundle> onAxis = {{0, 1, 0.0, 0.0, nullptr}};
    EXPECT_EQ(FieldSamples(onAxis, 4).size(), 1u);
    EXPECT_TRUE(FieldSamples({}, 4).empty());
}

TEST(FieldSamples, SortByAngleKeepsBundlesFirstAtATie) {
    const std::vector<FieldSample> sorted =
        ByFieldAngle({{2.0, 0.0, 4}, {0.5, 0.0, -1}, {1.0, 0.0, 1}, {0.5, 0.0, 0}});
    const int bundles[] = {0, -1, 1, 4};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sorted[k].bundle, bundles[k]) << k;
}

}  // namespace
