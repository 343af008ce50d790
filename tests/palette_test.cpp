// The palette: fixed colours by index, and random colours that take three
// values of the platform's generator per call, blue first. The generator is
// replaced here by a scripted one that counts its calls.
#include <gtest/gtest.h>

#include "palette/palette.h"
#include "platform/platform.h"

namespace {
int NextValue = 0;
int Calls = 0;
}  // namespace

// Stands in for the platform's generator in this program: 0, 1, 2, ...
int Rand() {
    ++Calls;
    return NextValue++;
}

namespace {

constexpr double kScale = 3.051850947599719e-05;

TEST(Palette, FixedColoursMatchTheirIndicesAndDrawNothing) {
    struct Case {
        int index;
        PaletteRgb rgb;
    };
    // Every entry, and the name each one goes by in the drawing code.
    const Case cases[] = {{0, {0, 0, 1}},
                          {1, {1, 0, 0}},
                          {2, {0, 1, 1}},
                          {3, {1, 0, 1}},
                          {4, {0.855, 0.634, 0.494}},
                          {5, {0.973, 0.957, 0.529}},
                          {6, {0.941, 0.557, 0.557}},
                          {7, {1, 0.43, 0}},
                          {8, {1, 1, 1}},
                          {9, {0.9, 0, 0}},
                          {10, {0.8, 0.8, 0.8}},
                          {11, {1, 1, 0}},
                          {12, {0.71, 0.455, 0.988}},
                          {13, {0, 1, 0}},
                          {14, {0, 0, 0}}};
    const int names[] = {kBlue,  kRed,     kCyan, kMagenta, kTan,    kPaleYellow, kPink, kOrange,
                         kWhite, kDarkRed, kGrey, kYellow,  kViolet, kGreen,      kBlack};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(names[i], i);
    Calls = 0;
    for (const Case& c : cases) {
        const PaletteRgb rgb = PaletteColor(c.index);
        EXPECT_EQ(rgb.r, c.rgb.r) << c.index;
        EXPECT_EQ(rgb.g, c.rgb.g) << c.index;
        EXPECT_EQ(rgb.b, c.rgb.b) << c.index;
    }
    EXPECT_EQ(Calls, 0);
}

TEST(Palette, EachRandomColourTakesThreeValuesBlueGreenRed) {
    for (int index : {15, -1, 1000}) {
        Calls = 0;
        NextValue = 100;
        const PaletteRgb rgb = PaletteColor(index);
        EXPECT_EQ(Calls, 3) << index;
        EXPECT_EQ(rgb.b, 100 * kScale);
        EXPECT_EQ(rgb.g, 101 * kScale);
        EXPECT_EQ(rgb.r, 102 * kScale);
        // Nothing is remembered: the next call draws three new values.
        const PaletteRgb again = PaletteColor(index);
        EXPECT_EQ(Calls, 6);
        EXPECT_EQ(again.b, 103 * kScale);
    }
}

TEST(Palette, LargestGeneratorValueGivesFullIntensity) {
    NextValue = RandMax;
    EXPECT_NEAR(PaletteColor(15).b, 1.0, 1e-15);
}

}  // namespace
