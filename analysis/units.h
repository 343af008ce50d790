// The units of the analysis output. Lengths are in units of the primary's
// radius of curvature R; given the radius in millimetres, spot sizes are also
// given in micrometres and layout lengths in millimetres.
#pragma once

#include <string>

#include "model/telescope_design.h"

constexpr double kMicrometresPerMillimetre = 1000.0;

struct LengthUnit {
    double perModelUnit;  // multiply a model length by this
    std::string name;     // "R", "mm", "µm"
};

struct ReportUnits {
    double radiusMm = 0.0;  // R in mm; 0 when not given
    bool physical() const { return radiusMm > 0.0; }
    // Spot sizes: µm when R is known, else R.
    LengthUnit spot() const {
        return physical() ? LengthUnit{radiusMm * kMicrometresPerMillimetre, "µm"}
                          : LengthUnit{1.0, "R"};
    }
    // Telescope layout: mm when R is known, else R.
    LengthUnit layout() const {
        return physical() ? LengthUnit{radiusMm, "mm"} : LengthUnit{1.0, "R"};
    }
};

// A length in `unit` with three significant digits and the unit's name.
std::string FormatLength(double modelLength, const LengthUnit& unit);

// The wavelength that the Airy radii imply, in nm, for a radius R in mm.
double WavelengthNm(const ReportUnits& units);

// A field angle in arcminutes (given in degrees): "0.5′".
std::string FieldLabel(double thetaDegrees);

// The largest "nice" length (1, 2 or 5 times a power of ten, in `unit`) not
// above `limit` (in `unit`).
double NiceLengthBelow(double limit);
