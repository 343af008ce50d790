#include "optimise/wavefront_merits.h"

#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "analysis/field_samples.h"
#include "analysis/spot_analysis.h"
#include "analysis/units.h"
#include "diffraction/psf.h"
#include "model/records.h"
#include "raytrace/wavefront.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The foci a merit is taken at, F1 first, as the spot analysis indexes them.
std::vector<int> ChosenFoci(const MeritSettings& s) {
    std::vector<int> foci;
    if (s.atF1) foci.push_back(0);
    if (s.atF2) foci.push_back(1);
    return foci;
}

// The dense pupils of a built design's field bundles, each traced to its
// focus's nominal plane as the wavefront report traces it.
class NominalPupils {
  public:
    NominalPupils(const BuiltDesign& built, int samples)
        : spots_(AnalyseSpots(built.scene, SweepRequest{})),
          optics_(AnalysisOptics::FromModel(Model)),
          wavelength_(ReportUnitsOf(built.design).wavelengthR()),
          samples_(samples),
          lanes_(built.lanes) {}

    // The field bundles of the scene in their order; empty without bundles.
    std::vector<FieldSample> Fields() const { return FieldSamples(spots_.bundles, 0); }

    PupilWavefront At(const FieldSample& field, int focus) const {
        const FocusAnalysis& f = spots_.focus[focus];
        return DensePupil(optics_, {field.thetaDegrees, field.azimuth}, f.index, f.nominalZ,
                          samples_, wavelength_, lanes_);
    }

  private:
    SpotAnalysis spots_;
    AnalysisOptics optics_;
    double wavelength_;
    int samples_, lanes_;
};

double WeightedWavefrontRms(const BuiltDesign& built, const MeritSettings& s) {
    const NominalPupils pupils(built, s.pupilSamples);
    double sum = 0.0, weights = 0.0;
    for (const int focus : ChosenFoci(s)) {
        for (const FieldSample& field : pupils.Fields()) {
            const double w = s.weights[field.bundle];
            if (w == 0.0) continue;
            const PupilWavefront pupil = pupils.At(field, focus);
            // A weighed pupil that no light crosses has no wavefront: the
            // design has no merit rather than a small one.
            if (pupil.reached == 0) return kNaN;
            const double rms = MeasureWavefront(pupil).rmsNoTiltWaves;
            sum += w * (rms * rms);
            weights += w;
        }
    }
    if (!(weights > 0.0)) return kNaN;
    return std::sqrt(sum / weights);
}

// The chosen field bundle, or the one at the largest angle (the first of
// equals); bundle -1 when the scene has none.
FieldSample StrehlFieldOf(const std::vector<FieldSample>& fields, int chosen) {
    FieldSample found{0.0, 0.0, -1};
    for (const FieldSample& f : fields) {
        if (chosen >= 0 ? f.bundle == chosen
                        : found.bundle < 0 || f.thetaDegrees > found.thetaDegrees) {
            found = f;
        }
    }
    return found;
}

double MeanStrehlLoss(const BuiltDesign& built, const MeritSettings& s) {
    const NominalPupils pupils(built, s.pupilSamples);
    const FieldSample field = StrehlFieldOf(pupils.Fields(), s.field);
    if (field.bundle < 0) return kNaN;
    double sum = 0.0;
    int count = 0;
    for (const int focus : ChosenFoci(s)) {
        const PupilWavefront pupil = pupils.At(field, focus);
        if (pupil.reached == 0) return kNaN;
        const Psf psf = ComputePsf({pupil.samples, pupil.halfWidth, pupil.opdWaves});
        sum += 1.0 - psf.strehl;
        ++count;
    }
    return sum / count;
}

std::string FieldWords(const MeritSettings& s) {
    return s.field < 0 ? "the field bundle at the largest angle"
                       : fmt::format("field bundle {}", s.field);
}

}  // namespace

Merit RmsWavefrontMerit(const MeritSettings& s) {
    return {fmt::format("RMS wavefront without tilt over the field at {} (field weights {}), in "
                        "waves, on a pupil of {} x {}",
                        FociWords(s), WeightWords(s), s.pupilSamples, s.pupilSamples),
            [s](const BuiltDesign& built) { return WeightedWavefrontRms(built, s); }};
}

Merit StrehlMerit(const MeritSettings& s) {
    return {fmt::format("1 - Strehl ratio of {} at {}{}, on a pupil of {} x {}", FieldWords(s),
                        FociWords(s), s.atF1 && s.atF2 ? " (the mean of the two)" : "",
                        s.pupilSamples, s.pupilSamples),
            [s](const BuiltDesign& built) { return MeanStrehlLoss(built, s); }};
}
