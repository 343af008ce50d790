// The first guess of the hit search: the bisected running-minimum column must
// name the same fan ray as the literal scan, on the built fan (every ray's
// own height, heights between them, the ends and beyond) and on a small
// hand-made fan whose heights go up and down and hold NaNs.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "model/first_guess.h"
#include "model/records.h"
#include "tests/model_fixture.h"

namespace {

using FirstGuess = BuiltModelTest;  // the built fan, shared by the suite

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

int ScanIndex(int s, double rho) {
    FirstGuessSearchMode = FirstGuessSearch::Scan;
    const int index = LastFanRayWithin(s, rho);
    FirstGuessSearchMode = FirstGuessSearch::Bisection;
    return index;
}

// Every probe radius worth asking about on mirror s of the built fan.
std::vector<double> ProbeRadii(int s) {
    std::vector<double> heights;
    for (int i = 0; i < kFanRayCount; ++i)
        heights.push_back(std::fabs(ProfileFan.rings[0][i].stages[s].position.y));
    std::sort(heights.begin(), heights.end());
    std::vector<double> probes = {0.0, -0.0, -1e-300, kInf, -kInf, kNaN, 2 * heights.back()};
    for (size_t i = 0; i < heights.size(); ++i) {
        probes.push_back(heights[i]);
        probes.push_back(std::nextafter(heights[i], -kInf));
        probes.push_back(std::nextafter(heights[i], kInf));
        if (i + 1 < heights.size()) probes.push_back(0.5 * (heights[i] + heights[i + 1]));
    }
    return probes;
}

TEST_F(FirstGuess, ColumnNamesTheScansFanRayOnEveryMirrorOfTheBuiltFan) {
    for (int s = 1; s <= 4; ++s) {
        int mismatches = 0;
        for (double rho : ProbeRadii(s)) {
            const int scanned = ScanIndex(s, rho);
            const int bisected = LastFanRayWithin(s, rho);
            if (scanned != bisected && ++mismatches < 5)
                ADD_FAILURE() << "mirror " << s << " rho " << rho << ": scan " << scanned
                              << ", column " << bisected;
        }
        EXPECT_EQ(mismatches, 0) << "mirror " << s;
    }
}

TEST_F(FirstGuess, LargestHeightAndBeyondGiveTheLastFanRayZeroGivesTheAxialRay) {
    // Mirror 2 is met by ray 0 on the axis (height 0), and its heights grow
    // with the ray index; ray 7000's height is the largest.
    const double largest = std::fabs(ProfileFan.rings[0][7000].stages[2].position.y);
    EXPECT_EQ(LastFanRayWithin(2, largest), 7000);
    EXPECT_EQ(LastFanRayWithin(2, 1.0), 7000);
    EXPECT_EQ(LastFanRayWithin(2, kInf), 7000);
    EXPECT_EQ(LastFanRayWithin(2, 0.0), 0);
    EXPECT_EQ(LastFanRayWithin(2, kNaN), -1);
    EXPECT_EQ(LastFanRayWithin(2, -1e-300), -1);
    // No fan ray: twice H, the largest start height of the fan (0.28232657829427893
    // in the golden report); beyond the fan: ray 7000, which starts at H.
    EXPECT_EQ(FirstGuessHeight(2, kNaN), 0.5646531565885579);
    EXPECT_EQ(FirstGuessHeight(2, 1.0), 0.28232657829427893);
}

// A hand-made fan on mirror 1: heights that fall and rise, a negative one and NaNs.
class HandMadeFan : public ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        BuildModelOnce();
        savedRays = ProfileFan.rings[0];
        savedCapacity = ProfileFan.capacity;
        savedMaxHeight = ProfileMaxHeight;
        rays.assign(kFanRayCount, RayRecord{});
        for (int i = 0; i < kFanRayCount; ++i) {
            rays[i].stages[0].position.y = i * 0.001;  // entrance height
            rays[i].stages[1].position.y = 1.0;
        }
        rays[3].stages[1].position.y = -0.05;
        rays[5].stages[1].position.y = 0.1;
        rays[10].stages[1].position.y = kNaN;
        rays[6000].stages[1].position.y = 0.3;
        rays[7000].stages[1].position.y = kNaN;
        ProfileFan.rings[0] = rays.data();
        ProfileFan.capacity = kFanRayCount;
        ProfileMaxHeight = 0.25;
        PrepareFirstGuess();
    }
    void TearDown() override {
        ProfileFan.rings[0] = savedRays;
        ProfileFan.capacity = savedCapacity;
        ProfileMaxHeight = savedMaxHeight;
        PrepareFirstGuess();
        ModelStateTest::TearDown();
    }

    std::vector<RayRecord> rays;
    RayRecord* savedRays = nullptr;
    int savedCapacity = 0;
    double savedMaxHeight = 0;
};

TEST_F(HandMadeFan, GuessIsTheLastQualifyingRayWhateverTheOrderOfHeights) {
    struct Case {
        double rho;
        int index;      // last fan ray with |y| <= rho, -1 for none
        double height;  // its entrance height, or 2 H = 0.5
    };
    const Case cases[] = {
        {0.0, -1, 0.5},     {0.04, -1, 0.5},     {0.05, 3, 0.003}, {0.0999, 3, 0.003},
        {0.1, 5, 0.005},    {0.2999, 5, 0.005},  {0.3, 6000, 6.0}, {0.99, 6000, 6.0},
        {1.0, 6999, 6.999}, {kInf, 6999, 6.999}, {kNaN, -1, 0.5},  {-kInf, -1, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LastFanRayWithin(1, c.rho), c.index) << "rho " << c.rho;
        EXPECT_EQ(ScanIndex(1, c.rho), c.index) << "scan, rho " << c.rho;
        EXPECT_DOUBLE_EQ(FirstGuessHeight(1, c.rho), c.height) << "rho " << c.rho;
    }
}

}  // namespace
