// The units of a report follow its design: lengths in mm only where the
// design states its R, the design's wavelength at any scale, and the pictures'
// titles name both and the wavelength the spot windows' Airy circles stand
// for at that scale.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "analysis/report_figures.h"
#include "analysis/units.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ReportUnits, FollowTheDesignsStatedScaleAndWavelength) {
    const struct {
        const char* what;
        bool hasRadius;
        double radiusMm;
        bool hasWavelength;
        double wavelengthNm;
        double lengthsInMm, scaleMm, wavelengthR, airyWavelengthNm;
        const char* title;
    } cases[] = {
        {"built-in", false, 220.0, false, 550.0, 0.0, 220.0, 2.5e-06, 550.0,
         "Spot diagrams on the nominal focal planes (bundle pattern 2; lengths in R; λ = 550 nm "
         "at R = 220 mm; Airy radii for λ = 550 nm)"},
        {"two metres", true, 2000.0, false, 550.0, 2000.0, 2000.0, 2.75e-07, 5000.0,
         "Spot diagrams on the nominal focal planes (bundle pattern 2; R = 2000 mm, λ = 550 nm; "
         "Airy radii for λ = 5000 nm)"},
        {"red light", false, 220.0, true, 656.3, 0.0, 220.0, 2.983181818181818e-06, 550.0,
         "Spot diagrams on the nominal focal planes (bundle pattern 2; lengths in R; λ = 656.3 "
         "nm at R = 220 mm; Airy radii for λ = 550 nm)"},
    };
    for (const auto& c : cases) {
        TelescopeDesign design = BuiltinDesign();
        design.hasRadiusMm = c.hasRadius;
        design.radiusMm = c.radiusMm;
        design.hasWavelengthNm = c.hasWavelength;
        design.wavelengthNm = c.wavelengthNm;
        const ReportUnits units = ReportUnitsOf(design);
        EXPECT_EQ(units.radiusMm, c.lengthsInMm) << c.what;
        EXPECT_EQ(units.physical(), c.hasRadius) << c.what;
        EXPECT_EQ(units.scaleMm, c.scaleMm) << c.what;
        EXPECT_EQ(units.wavelengthNm, c.wavelengthNm) << c.what;
        EXPECT_TRUE(SameBits(units.wavelengthR(), c.wavelengthR))
            << c.what << ": " << units.wavelengthR();
        EXPECT_DOUBLE_EQ(AiryProductWavelengthNm(units), c.airyWavelengthNm) << c.what;
        SpotAnalysis spots{};
        spots.pattern = 2;
        EXPECT_EQ(NominalSpotMatrix(spots, units).title, c.title) << c.what;
    }
    // The units a caller makes without a design are the built-in design's.
    const ReportUnits plain;
    const ReportUnits builtin = ReportUnitsOf(BuiltinDesign());
    EXPECT_EQ(plain.radiusMm, builtin.radiusMm);
    EXPECT_EQ(plain.scaleMm, builtin.scaleMm);
    EXPECT_EQ(plain.wavelengthNm, builtin.wavelengthNm);
}

}  // namespace
