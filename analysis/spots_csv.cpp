// The spots CSV. Coordinates are measured from the axis on each focus's
// nominal plane, as the spot windows plot them.
#include "analysis/spots_csv.h"

#include <charconv>

#include <fmt/format.h>

#include "model/constants.h"

std::string ShortestDouble(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string SpotsCsv(const SpotAnalysis& spots, const ReportUnits& units) {
    std::string csv = "focus,bundle,field_arcmin,ring,ray,x_R,y_R";
    // With a stated scale every row also gives the spot in µm, and R and λ,
    // so that a row read on its own says what it measures.
    std::string scale;
    if (units.physical()) {
        csv += ",x_um,y_um,radius_mm,wavelength_nm";
        scale = fmt::format(",{},{}", ShortestDouble(units.radiusMm),
                            ShortestDouble(units.wavelengthNm));
    }
    csv += "\n";
    const double um = units.spot().perModelUnit;
    for (const FocusAnalysis& f : spots.focus) {
        for (const SpotBundle& b : spots.bundles) {
            const std::string field = ShortestDouble(b.thetaDegrees * kArcminPerDegree);
            for (const BundleSpot& s : SpotsOfBundle(*b.table, SpotStageOf(f.index), f.nominalZ)) {
                csv +=
                    fmt::format("{},{},{},{},{},{},{}", FocusName(f.index), b.bundle, field, s.ring,
                                s.ray, ShortestDouble(s.point.x), ShortestDouble(s.point.y));
                if (units.physical()) {
                    csv += fmt::format(",{},{}{}", ShortestDouble(s.point.x * um),
                                       ShortestDouble(s.point.y * um), scale);
                }
                csv += "\n";
            }
        }
    }
    return csv;
}
