// Statistics and sweeps per focus and bundle, in the spot diagrams' order.
#include "analysis/spot_analysis.h"

#include <cmath>

#include <fmt/format.h>

#include "analysis/f_numbers.h"
#include "analysis/units.h"
#include "model/constants.h"
#include "model/field_bundles.h"
#include "model/ray_tables.h"
#include "spot/spot_view.h"

// Measures the spots that each ray set of a scene makes at F1 and F2 and, on request, how they
// change through focus. SpotBundles sets the order, and AnalyseSpots walks that list to fill the
// statistics and curves, so one index means the same bundle in all of them. The bundles point into
// the scene's tables, which must stay alive while the analysis is used. Without a display bundle
// the list is empty, and so are the per-bundle results.
std::vector<SpotBundle> SpotBundles(const Scene& scene) {
    std::vector<SpotBundle> bundles;
    if (!scene.displayBundle) return bundles;
    bundles.push_back({-1, scene.pattern, 0.0, 0.0, scene.displayBundle});
    for (int c = 0; c < kFieldBundleCount; ++c) {
        const FieldSpec field = FieldOfBundle(c);
        bundles.push_back(
            {c, scene.pattern, field.thetaDegrees, field.azimuth, scene.fieldBundles[c]});
    }
    return bundles;
}

namespace {

// A centroid 10 from the axis at a field of 0.5 degrees gives 10 / tan(0.5°), about 1146.
double FocalLengthOf(const std::vector<SpotBundle>& bundles,
                     const std::vector<SpotStatistics>& statistics) {
    int widest = -1;
    for (size_t i = 0; i < bundles.size(); ++i) {
        // An angle of 0 would divide by a zero tangent, and a bundle without spots has no centroid
        // to measure. The strict comparison keeps the first of several bundles at the same angle.
        if (bundles[i].thetaDegrees > 0.0 && statistics[i].spots > 0 &&
            (widest < 0 || bundles[i].thetaDegrees > bundles[widest].thetaDegrees)) {
            widest = static_cast<int>(i);
        }
    }
    if (widest < 0) return 0.0;
    const SpotPoint c = statistics[widest].centroid;
    return std::hypot(c.x, c.y) / std::tan(bundles[widest].thetaDegrees * (kPi / 180.0));
}

// F1's cone runs from the secondary's rim, F2's has the design's exit aperture
// as its sine; the centring moves F1Z and rimZ alike.
FocusFNumbers FocusFNumbersOf(int index) {
    if (index == 2) return FNumbersOfAperture(ExitAperture);
    const SurfaceRecord& secondary = Surfaces[2];
    return FNumbersOfCone(secondary.semiAperture, std::fabs(F1Z - secondary.rimZ));
}

}  // namespace

FocusSweep EffectiveSweep(const FocusSweep& asked, const FocusSweep& fallback) {
    // A range given alone keeps the default number of steps.
    const double halfRange = asked.halfRange > 0.0 ? asked.halfRange : fallback.halfRange;
    // With a default of range 2 and step 0.1, asking for range 4 alone gives step 0.2, still 20
    // steps to a side. A step given alone keeps the default range, and values of 0 or below count
    // as not given.
    const double step = asked.step > 0.0        ? asked.step
                        : asked.halfRange > 0.0 ? halfRange * (fallback.step / fallback.halfRange)
                                                : fallback.step;
    return {halfRange, step};
}

SpotAnalysis AnalyseSpots(const Scene& scene, const SweepRequest& request) {
    SpotAnalysis analysis;
    analysis.pattern = scene.pattern;
    analysis.bundles = SpotBundles(scene);
    for (int i = 0; i < 2; ++i) {
        FocusAnalysis& f = analysis.focus[i];
        f.index = i + 1;
        f.nominalZ = f.index == 1 ? scene.f1NominalZ : scene.f2NominalZ;
        // For reporting only: the stored rays are in the scene's frame, so the statistics and
        // sweeps below take nominalZ.
        f.modelPlaneZ = f.nominalZ + scene.sceneShiftZ;
        f.airyRadius = f.index == 1 ? scene.airyF1 : scene.airyF2;
        f.fNumber = f.index == 1 ? WorkingFNumberF1() : WorkingFNumberF2();
        const FocusFNumbers n = FocusFNumbersOf(f.index);
        f.workingFNumber = n.working;
        f.numericalAperture = n.numericalAperture;
        for (const SpotBundle& b : analysis.bundles) {
            // The table is dereferenced, so a scene with a display bundle must have its field
            // bundles as well.
            f.statistics.push_back(BundleStatistics(*b.table, f.index, f.nominalZ, f.airyRadius));
        }
        // Must follow the loop above, since it looks up the statistics by bundle index.
        f.focalLength = FocalLengthOf(analysis.bundles, f.statistics);
        if (!request.enabled) continue;
        const FocusSweep asked = f.index == 1 ? request.f1 : request.f2;
        const FocusSweep fallback = DefaultFocusSweep(f.index);
        f.sweep = EffectiveSweep(asked, fallback);
        for (const SpotBundle& b : analysis.bundles) {
            f.curves.push_back(SweepFocus(*b.table, f.index, f.nominalZ, f.sweep));
        }
    }
    return analysis;
}

const char* FocusName(int index) { return index == 1 ? "F1" : "F2"; }

std::string BundleName(const SpotBundle& b) {
    // The display bundle also carries angle 0, so it is told apart by its number and not by its
    // field.
    if (b.bundle < 0) return "display bundle";
    std::string name = FieldLabel(b.thetaDegrees) + " field";
    // Pattern 3's fields share one angle and differ in azimuth.
    if (b.pattern == 3) name += fmt::format(" at {:g}°", b.azimuth * (180.0 / kPi));
    return name;
}
