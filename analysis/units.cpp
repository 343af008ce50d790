// Formatting of lengths and field angles for the figures and tables.
#include "analysis/units.h"

#include <cmath>

#include <fmt/format.h>

#include "model/constants.h"
#include "spot/airy.h"

// Converts model lengths and angles to labelled text, derives the report's units from a design,
// and picks round lengths.
std::string FormatLength(double modelLength, const LengthUnit& unit) {
    return fmt::format("{:.3g} {}", modelLength * unit.perModelUnit, unit.name);
}

ReportUnits ReportUnitsOf(const TelescopeDesign& design) {
    ReportUnits units;
    // Zero marks an unstated scale and makes physical() false, while scaleMm keeps the design's
    // value either way.
    units.radiusMm = design.hasRadiusMm ? design.radiusMm : 0.0;
    units.scaleMm = design.radiusMm;
    units.wavelengthNm = design.wavelengthNm;
    return units;
}

double AiryProductWavelengthNm(const ReportUnits& units) {
    return kWavelength * units.scaleMm * kNanometresPerMillimetre;
}

std::string FieldLabel(double thetaDegrees) {
    return fmt::format("{:g}′", thetaDegrees * kArcminPerDegree);
}

double NiceLengthBelow(double limit) {
    // Written as a negation so that NaN also returns 0.
    if (!(limit > 0.0)) return 0.0;
    // For 0.03 the decade is 0.01; 0.05 is too long, so 0.02 is returned.
    const double decade = std::pow(10.0, std::floor(std::log10(limit)));
    for (double m : {5.0, 2.0, 1.0}) {
        if (m * decade <= limit) return m * decade;
    }
    return decade;
}
