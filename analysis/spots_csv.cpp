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

std::string SpotsCsv(const SpotAnalysis& spots) {
    std::string csv = "focus,bundle,field_arcmin,ring,ray,x_R,y_R\n";
    for (const FocusAnalysis& f : spots.focus) {
        for (const SpotBundle& b : spots.bundles) {
            const std::string field = ShortestDouble(b.thetaDegrees * kArcminPerDegree);
            for (const BundleSpot& s : SpotsOfBundle(*b.table, SpotStageOf(f.index), f.nominalZ)) {
                csv += fmt::format("{},{},{},{},{},{},{}\n", FocusName(f.index), b.bundle, field,
                                   s.ring, s.ray, ShortestDouble(s.point.x),
                                   ShortestDouble(s.point.y));
            }
        }
    }
    return csv;
}
