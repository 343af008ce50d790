// The two f-numbers of a focus against figures worked out by hand: the
// spot windows' 1/(2 tan u) and the working 1/(2 NA) of the diffraction
// pattern, for apertures from slow to fast and for a cone given by its rim.
#include <gtest/gtest.h>

#include "analysis/f_numbers.h"

namespace {

TEST(FNumbers, OfAnApertureAreOneOverTwiceTheTangentAndTheSine) {
    struct Case {
        double na, cone, working;
    };
    // cone = 1/(2 tan(asin NA)) = sqrt(1 - NA²)/(2 NA); working = 1/(2 NA).
    const Case cases[] = {
        {0.18, 2.7324072505239863, 2.7777777777777777},  // the built-in design's F2
        {0.25, 1.9364916731037087, 2.0},
        {0.5, 0.8660254037844385, 1.0},  // sqrt(3)/2: 13 % below the working N
        {0.9, 0.2421610524189263, 0.5555555555555556},
    };
    for (const Case& c : cases) {
        const FocusFNumbers n = FNumbersOfAperture(c.na);
        EXPECT_EQ(n.numericalAperture, c.na);
        EXPECT_NEAR(n.cone, c.cone, 4e-16 * c.cone) << c.na;
        EXPECT_EQ(n.working, c.working) << c.na;
    }
}

TEST(FNumbers, OfAConeFollowFromItsRimAndLength) {
    struct Case {
        double rim, length, na, cone, working;
    };
    const Case cases[] = {
        {3.0, 4.0, 0.6, 0.6666666666666666, 0.8333333333333334},  // the 3-4-5 triangle
        {5.0, 12.0, 5.0 / 13.0, 1.2, 1.3},                        // the 5-12-13 triangle
        {1.0, 0.0, 1.0, 0.0, 0.5},                                // a half-space cone
    };
    for (const Case& c : cases) {
        const FocusFNumbers n = FNumbersOfCone(c.rim, c.length);
        EXPECT_DOUBLE_EQ(n.numericalAperture, c.na) << c.rim << " " << c.length;
        EXPECT_DOUBLE_EQ(n.cone, c.cone);
        EXPECT_DOUBLE_EQ(n.working, c.working);
    }
}

TEST(FNumbers, ConeAndApertureAgreeOnTheSameCone) {
    // A cone of rim 1 and length 2 has tan u = 1/2, sin u = 1/sqrt(5).
    const FocusFNumbers byCone = FNumbersOfCone(1.0, 2.0);
    const FocusFNumbers byAperture = FNumbersOfAperture(0.4472135954999579);
    EXPECT_DOUBLE_EQ(byCone.cone, 1.0);
    EXPECT_DOUBLE_EQ(byAperture.cone, 1.0);
    EXPECT_DOUBLE_EQ(byCone.working, 1.118033988749895);  // sqrt(5)/2
    EXPECT_DOUBLE_EQ(byAperture.working, 1.118033988749895);
}

}  // namespace
