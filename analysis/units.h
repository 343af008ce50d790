// The units of the analysis output. Lengths are in units of the primary's
// radius of curvature R; when R in millimetres is stated (--radius-mm, or the
// design file's radius_mm), spot sizes are also given in micrometres and
// layout lengths in millimetres. The design's scale and wavelength are known
// either way (the built-in 220 mm and 550 nm unless stated), and every report
// names them.
#pragma once

#include <string>

#include "model/telescope_design.h"

constexpr double kMicrometresPerMillimetre = 1000.0;

struct LengthUnit {
    double perModelUnit;  // multiply a model length by this
    std::string name;     // "R", "mm", "µm"
};

struct ReportUnits {
    double radiusMm = 0.0;              // R in mm when it is stated; 0 when not (lengths in R only)
    double scaleMm = kBuiltinRadiusMm;  // the design's R in mm, stated or not
    double wavelengthNm = kBuiltinWavelengthNm;  // the design's wavelength
    bool physical() const { return radiusMm > 0.0; }
    // Spot sizes: µm when R is stated, else R.
    LengthUnit spot() const {
        return physical() ? LengthUnit{radiusMm * kMicrometresPerMillimetre, "µm"}
                          : LengthUnit{1.0, "R"};
    }
    // Telescope layout: mm when R is stated, else R.
    LengthUnit layout() const {
        return physical() ? LengthUnit{radiusMm, "mm"} : LengthUnit{1.0, "R"};
    }
    // The design's wavelength in R.
    double wavelengthR() const { return WavelengthInRadii(wavelengthNm, scaleMm); }
};

// The units of a report on `design`: its scale and wavelength, and lengths in
// mm when its scale is stated.
ReportUnits ReportUnitsOf(const TelescopeDesign& design);

// A length in `unit` with three significant digits and the unit's name.
std::string FormatLength(double modelLength, const LengthUnit& unit);

// The wavelength that the spot windows' Airy radii (1.22 λ = 3.05e-6 R)
// imply at the design's scale, in nm: 550 nm at R = 220 mm.
double AiryProductWavelengthNm(const ReportUnits& units);

// A field angle in arcminutes (given in degrees): "0.5′".
std::string FieldLabel(double thetaDegrees);

// The largest "nice" length (1, 2 or 5 times a power of ten, in `unit`) not
// above `limit` (in `unit`).
double NiceLengthBelow(double limit);
