// The wavefront CSV walks the spots CSV's rows and looks up each ray in its
// bundle's wavefront, so the two files always hold the same rays.
#include "analysis/wavefront_csv.h"

#include <cassert>
#include <vector>

#include <fmt/format.h>

#include "analysis/spots_csv.h"
#include "model/constants.h"
#include "raytrace/wavefront.h"
#include "spot/spot_statistics.h"

std::string WavefrontCsv(const SpotAnalysis& spots, const AnalysisOptics& optics,
                         const ReportUnits& units) {
    const double wavelength = units.wavelengthR();
    std::string csv = "focus,bundle,field_arcmin,ring,ray,x_R,y_R,opd_waves,blocker,pupil_area_R2";
    std::string scale;
    if (units.physical()) {
        csv += ",x_mm,y_mm,radius_mm,wavelength_nm";
        scale = fmt::format(",{},{}", ShortestDouble(units.radiusMm),
                            ShortestDouble(units.wavelengthNm));
    }
    csv += "\n";
    const double mm = units.layout().perModelUnit;
    for (const FocusAnalysis& f : spots.focus) {
        for (const SpotBundle& b : spots.bundles) {
            const std::string field = ShortestDouble(b.thetaDegrees * kArcminPerDegree);
            const BundleWavefront w =
                TraceBundleWavefront(optics, *b.table, f.index, f.nominalZ, wavelength);
            // Every ray the start-up traced has its sample; the wavefront also
            // holds the rays only the analysis found, which have no spot row.
            std::vector<const WavefrontSample*> byRay(
                static_cast<size_t>(b.table->count) * b.table->used, nullptr);
            for (const WavefrontSample& ray : w.samples)
                byRay[static_cast<size_t>(ray.ring) * b.table->used + ray.ray] = &ray;
            for (const BundleSpot& s : SpotsOfBundle(*b.table, SpotStageOf(f.index), f.nominalZ)) {
                const WavefrontSample* found =
                    byRay[static_cast<size_t>(s.ring) * b.table->used + s.ray];
                assert(found && "a ray the start-up traced keeps its own points: it has a sample");
                const WavefrontSample& ray = *found;
                csv += fmt::format("{},{},{},{},{},{},{},{},{},{}", FocusName(f.index), b.bundle,
                                   field, s.ring, s.ray, ShortestDouble(ray.x),
                                   ShortestDouble(ray.y), ShortestDouble(ray.opdWaves),
                                   BlockerName(ray.blocker), ShortestDouble(ray.pupilArea));
                if (units.physical()) {
                    csv += fmt::format(",{},{}{}", ShortestDouble(ray.x * mm),
                                       ShortestDouble(ray.y * mm), scale);
                }
                csv += "\n";
            }
        }
    }
    return csv;
}
