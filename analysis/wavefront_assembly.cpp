// One dense pupil per focus and field, traced once to the last mirror and
// carried to the nominal plane and to every plane of the sweep. The traces,
// the fields and the planes run on the worker pool, each result in its own
// place and every sum in a fixed order, so the figures have the same bits
// for every lane count. The PSF, MTF, encircled energy and fans come from the
// nominal plane's pupil; through focus the Strehl ratio, the RMS wavefront
// and the RMS spot radius are taken.
#include "analysis/wavefront_assembly.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "diffraction/encircled_energy.h"
#include "diffraction/mtf.h"
#include "diffraction/psf.h"
#include "diffraction/zernike.h"
#include "model/constants.h"
#include "model/records.h"
#include "model/worker_pool.h"
#include "raytrace/analysis_tracer.h"
#include "raytrace/wavefront.h"

namespace {

constexpr int kZernikeTerms = 37;
// Through focus the Strehl ratio is taken on a pupil of at most this many
// points a side: a wavefront smooth enough to judge by its Strehl ratio is
// sampled finely enough by it, and a finer pupil's PSF on every plane of the
// sweep would cost seconds and gigabytes for a curve that does not change.
constexpr int kThroughFocusSamples = 128;
// The PSF kept for the pictures: ± this many λN about the reference point.
constexpr double kKeptPsfHalfWidth = 48.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

PupilGrid GridOf(const PupilWavefront& w) { return {w.samples, w.halfWidth, w.opdWaves}; }

// The value of a grid map at (x, y) by bilinear interpolation between the
// four samples about it; NaN unless all four are lit.
double Interpolate(const std::vector<double>& map, int n, double halfWidth, double x, double y) {
    const double u = (x + halfWidth) / (2.0 * halfWidth) * n - 0.5;
    const double v = (y + halfWidth) / (2.0 * halfWidth) * n - 0.5;
    const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    if (i < 0 || j < 0 || i + 1 >= n || j + 1 >= n) return kNaN;
    const double fu = u - i, fv = v - j;
    auto at = [&](int a, int b) { return map[static_cast<size_t>(b) * n + a]; };
    const double a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
    return (a * (1.0 - fu) + b * fu) * (1.0 - fv) + (c * (1.0 - fu) + d * fu) * fv;
}

// A fan across the pupil along the unit direction (ux, uy): OPD and the
// spots' offsets from the reference along (tx, ty), one ray a grid column.
Fan FanOf(const PupilWavefront& w, double ux, double uy, double tx, double ty) {
    Fan fan;
    const int n = w.samples;
    for (int k = 0; k < n; ++k) {
        const double p = -1.0 + (k + 0.5) * 2.0 / n;
        const double x = p * w.halfWidth * ux, y = p * w.halfWidth * uy;
        const double sx = Interpolate(w.spotX, n, w.halfWidth, x, y);
        const double sy = Interpolate(w.spotY, n, w.halfWidth, x, y);
        fan.pupil.push_back(p);
        fan.opdWaves.push_back(Interpolate(w.opdWaves, n, w.halfWidth, x, y));
        fan.transverse.push_back((sx - w.reference.x) * tx + (sy - w.reference.y) * ty);
    }
    return fan;
}

// The middle of a PSF, ± halfWidth λN about the reference point, in the
// PSF's layout: an odd size, so that row j still lies at (j - size/2) spacing.
ImageMap CentreOf(const Psf& psf, double halfWidth) {
    ImageMap image;
    if (psf.size == 0) return image;
    const int centre = psf.size / 2;
    const int half = std::min(centre - 1, static_cast<int>(halfWidth / psf.spacing));
    image.transformSize = psf.size;
    image.size = 2 * half + 1;
    image.spacing = psf.spacing;
    image.intensity.reserve(static_cast<size_t>(image.size) * image.size);
    for (int j = centre - half; j <= centre + half; ++j) {
        const double* row = &psf.intensity[static_cast<size_t>(j) * psf.size];
        image.intensity.insert(image.intensity.end(), row + centre - half, row + centre + half + 1);
    }
    return image;
}

// The RMS and PV, with and without tilt, into a record that has them.
template <typename Record>
void TakeFigures(const WavefrontFigures& m, Record& to) {
    to.rmsWaves = m.rmsWaves;
    to.pvWaves = m.pvWaves;
    to.rmsNoTiltWaves = m.rmsNoTiltWaves;
    to.pvNoTiltWaves = m.pvNoTiltWaves;
}

// An encircled-energy curve with its radii scaled into model units.
EnergyCurve InModelUnits(const EncircledEnergy& e, double perRadius) {
    EnergyCurve c;
    for (double r : e.radius) c.radius.push_back(r * perRadius);
    c.fraction = e.fraction;
    c.r50 = e.r50 * perRadius;
    c.r80 = e.r80 * perRadius;
    return c;
}

// The offset of the largest sample, and the value there, refined by the
// parabola through it and its neighbours when it is not an end of the row;
// false when it is an end (the maximum may lie outside the sweep).
bool BestOf(const std::vector<double>& offsets, const std::vector<double>& values, double* offset,
            double* value) {
    size_t best = 0;
    for (size_t k = 1; k < values.size(); ++k) {
        if (values[k] > values[best]) best = k;
    }
    *offset = offsets.empty() ? kNaN : offsets[best];
    *value = values.empty() ? kNaN : values[best];
    if (best == 0 || best + 1 >= values.size()) return false;
    const double a = values[best - 1], b = values[best], c = values[best + 1];
    const double curvature = a - 2.0 * b + c;
    if (!(curvature < 0.0)) return true;
    const double shift = 0.5 * (a - c) / curvature;  // in steps, within ±1/2
    const double step = offsets[best + 1] - offsets[best];
    *offset = offsets[best] + shift * step;
    *value = b - 0.25 * (a - c) * shift;
    return true;
}

// The figures of a field's pupil on the nominal plane; `ownFrame`, the same
// pupil traced on a grid turned to the field's frame, gives the MTF, and
// only a field that has one gets its pictures' figures.
// The diffraction encircled energy is left to EnergyOf, after the tables of
// every field's curve are made: `energy` keeps what it needs.
struct PendingEnergy {
    Psf psf;
    DiffractionEnergyOptions options;
    double lambdaN = 0;  // model units
};

void FillNominal(FieldWavefront& fw, const PupilWavefront& pupil, const PupilWavefront* ownFrame,
                 const FocusWavefront& focus, const WavefrontRequest& request,
                 PendingEnergy* energy) {
    const WavefrontFigures m = MeasureWavefront(pupil);
    fw.reached = pupil.reached;
    fw.blocked = pupil.blocked;
    TakeFigures(m, fw);
    fw.marechal = MarechalStrehl(m.rmsNoTiltWaves);
    const PupilGrid grid = GridOf(pupil);
    const ZernikeFit fit = FitZernike(grid, kZernikeTerms);
    for (int j = 1; j <= static_cast<int>(fit.coefficients.size()); ++j) {
        fw.zernike.push_back({j, ZernikeName(j), fit.coefficients[j - 1]});
    }
    fw.zernikeResidualWaves = fit.residualRmsWaves;
    Psf psf = ComputePsf(grid);
    fw.strehl = psf.strehl;
    if (!ownFrame) return;
    fw.detailed = true;
    fw.opd = {pupil.samples, pupil.halfWidth, pupil.opdWaves};
    fw.psf = CentreOf(psf, kKeptPsfHalfWidth);
    const double lambdaN = request.wavelength * focus.fNumbers.working;  // model units
    // The MTF's tangential curve runs along the grid's y: on the turned grid
    // that is the direction of the field, whatever its azimuth.
    const MtfCurves mtf = ComputeMtf(GridOf(*ownFrame));
    for (double nu : mtf.frequency) fw.mtf.frequency.push_back(nu / lambdaN);
    fw.mtf.tangential = mtf.tangential;
    fw.mtf.sagittal = mtf.sagittal;
    fw.mtf.limitTangential = mtf.limitTangential;
    fw.mtf.limitSagittal = mtf.limitSagittal;
    fw.geometricEnergy =
        InModelUnits(GeometricEncircledEnergy(pupil.spotX, pupil.spotY, {}, pupil.reference.x,
                                              pupil.reference.y),
                     1.0);
    // The diffraction curve out to twice the geometric 80 % radius, so that an
    // aberrated image reaches its 80 %: a whole multiple of the default reach
    // in the default number of steps, so that few of the curve's tables are
    // ever made.
    DiffractionEnergyOptions& options = energy->options;
    const double geometric = 2.0 * fw.geometricEnergy.r80 / lambdaN;
    if (std::isfinite(geometric) && geometric > options.maxRadius) {
        const double multiple = std::ceil(geometric / options.maxRadius);
        options.maxRadius *= multiple;
        options.step *= multiple;
    }
    energy->lambdaN = lambdaN;
    // Tangential: in the plane of the axis and the field, along its azimuth.
    const double ca = std::cos(fw.field.azimuth), sa = std::sin(fw.field.azimuth);
    fw.tangentialFan = FanOf(pupil, ca, sa, ca, sa);
    fw.sagittalFan = FanOf(pupil, -sa, ca, -sa, ca);
    energy->psf = std::move(psf);
}

// The diffraction encircled energy of a field FillNominal left pending.
void FillEnergy(FieldWavefront& fw, const PendingEnergy& energy) {
    fw.diffractionEnergy =
        InModelUnits(DiffractionEncircledEnergy(energy.psf, energy.options), energy.lambdaN);
}

// The RMS distance of the lit points' spots from their centroid, the
// reference point of the plane.
double RmsSpotRadius(const PupilWavefront& w) {
    double sum = 0.0;
    int lit = 0;
    for (size_t k = 0; k < w.spotX.size(); ++k) {
        if (std::isnan(w.spotX[k])) continue;
        const double dx = w.spotX[k] - w.reference.x, dy = w.spotY[k] - w.reference.y;
        sum += dx * dx + dy * dy;
        ++lit;
    }
    return lit > 0 ? std::sqrt(sum / lit) : kNaN;
}

// The Strehl ratio, RMS wavefront and RMS spot of a field on plane k of
// the sweep, into its own place in the field's curves.
void FillPlane(FieldWavefront& fw, const TracedPupil& traced, double planeZ, size_t k,
               double wavelength) {
    const PupilWavefront pupil = PupilOnPlane(traced, planeZ, wavelength);
    fw.focusStrehl[k] = ComputePsf(GridOf(pupil)).strehl;
    fw.focusRmsWaves[k] = MeasureWavefront(pupil).rmsNoTiltWaves;
    fw.focusRmsSpot[k] = RmsSpotRadius(pupil);
}

// The best planes of a field's curves.
void FindBestPlanes(FieldWavefront& fw) {
    fw.bestStrehlBracketed =
        BestOf(fw.focusOffsets, fw.focusStrehl, &fw.bestStrehlOffset, &fw.bestStrehl);
    // The smallest RMS spot is the largest of its negative.
    std::vector<double> negative;
    for (double r : fw.focusRmsSpot) negative.push_back(-r);
    double smallest = 0.0;
    BestOf(fw.focusOffsets, negative, &fw.bestPupilSpotOffset, &smallest);
}

// The wavefront of the field bundle's own rays on the nominal plane.
BundleRayFigures BundleRaysOf(const AnalysisOptics& optics, const RayTable& table, int focus,
                              double planeZ, double wavelength) {
    const BundleWavefront b = TraceBundleWavefront(optics, table, focus, planeZ, wavelength);
    const WavefrontFigures m = MeasureWavefront(b.samples);
    BundleRayFigures f;
    f.present = true;
    f.rays = table.count * table.used;
    f.reached = b.reached;
    f.blocked = b.blocked;
    f.fallback = b.fallback;
    TakeFigures(m, f);
    return f;
}

// The RMS-spot best plane of the bundle at this field, NaN for an added angle.
double BestSpotOffset(const SpotAnalysis& spots, const FocusAnalysis& f, int bundle) {
    for (size_t i = 0; i < spots.bundles.size() && i < f.curves.size(); ++i) {
        if (spots.bundles[i].bundle == bundle && bundle >= 0 && !f.curves[i].samples.empty()) {
            return f.curves[i].best.offset;
        }
    }
    return kNaN;
}

// A field of either focus and what its work needs: its pupils among the
// traced ones, its planes through focus, and its pending energy curve.
struct FieldWork {
    int focus = 0, field = 0;
    int traced = -1, ownFrame = -1, swept = -1;  // pupils of the trace, -1 none
    const RayTable* bundle = nullptr;            // the field bundle's own rays, if any
    std::vector<double> offsets;                 // the planes through focus
    PendingEnergy energy;
};

// The fields of both foci with their curves through focus made ready, and the
// pupils they need: the nominal grid, the grid turned to a field bundle's
// own frame, and past kThroughFocusSamples the coarser grid through focus.
std::vector<FieldWork> PlanFields(WavefrontAnalysis& w, const SpotAnalysis& spots,
                                  const WavefrontRequest& request,
                                  std::vector<PupilRequest>* pupils) {
    std::vector<FieldWork> fields;
    auto pupil = [&](const FieldWavefront& fw, int focus, int samples, double rotation) {
        pupils->push_back({{fw.field.thetaDegrees, fw.field.azimuth}, focus, samples, rotation});
        return static_cast<int>(pupils->size()) - 1;
    };
    for (int i = 0; i < 2; ++i) {
        FocusWavefront& focus = w.focus[i];
        const std::vector<double> offsets = SweepOffsets(spots.focus[i].sweep);
        for (int k = 0; k < static_cast<int>(focus.fields.size()); ++k) {
            FieldWavefront& fw = focus.fields[k];
            FieldWork f;
            f.focus = i;
            f.field = k;
            f.traced = pupil(fw, focus.index, request.pupilSamples, 0.0);
            // The field bundles' pupils again on a grid whose y runs along
            // the field's azimuth, for the tangential and sagittal MTF.
            if (fw.field.bundle >= 0) {
                f.ownFrame =
                    pupil(fw, focus.index, request.pupilSamples, fw.field.azimuth - 0.5 * kPi);
            }
            f.swept = request.pupilSamples <= kThroughFocusSamples
                          ? f.traced
                          : pupil(fw, focus.index, kThroughFocusSamples, 0.0);
            // the scene's last bundle of the field's number
            for (const SpotBundle& b : spots.bundles) {
                if (b.bundle >= 0 && b.bundle == fw.field.bundle) f.bundle = b.table;
            }
            f.offsets = offsets;
            fw.focusOffsets = offsets;
            fw.focusStrehl.assign(offsets.size(), kNaN);
            fw.focusRmsWaves.assign(offsets.size(), kNaN);
            fw.focusRmsSpot.assign(offsets.size(), kNaN);
            fields.push_back(std::move(f));
        }
    }
    return fields;
}

// Every field's nominal figures, its bundle's own rays and its planes
// through focus, as one run of items, the longest first (the nominal
// figures), so that no lane is left with a long item at the end.
void MeasureFields(WavefrontAnalysis& w, std::vector<FieldWork>& fields,
                   const std::vector<TracedPupil>& pupils, const AnalysisOptics& optics,
                   const SpotAnalysis& spots, const WavefrontRequest& request) {
    enum class Kind { Nominal, BundleRays, Plane };
    struct Item {
        Kind kind;
        int field, plane;
    };
    std::vector<Item> items;
    const int count = static_cast<int>(fields.size());
    for (int f = 0; f < count; ++f) items.push_back({Kind::Nominal, f, 0});
    for (int f = 0; f < count; ++f) {
        if (fields[f].bundle) items.push_back({Kind::BundleRays, f, 0});
    }
    for (int f = 0; f < count; ++f) {
        const int planes = static_cast<int>(fields[f].offsets.size());
        for (int p = 0; p < planes; ++p) items.push_back({Kind::Plane, f, p});
    }
    ParallelFor(request.lanes, static_cast<int>(items.size()), [&](int k, int) {
        const Item& item = items[k];
        FieldWork& f = fields[item.field];
        const FocusWavefront& focus = w.focus[f.focus];
        FieldWavefront& fw = w.focus[f.focus].fields[f.field];
        switch (item.kind) {
            case Kind::Nominal: {
                const PupilWavefront pupil =
                    PupilOnPlane(pupils[f.traced], focus.nominalZ, request.wavelength);
                if (f.ownFrame >= 0) {
                    const PupilWavefront turned =
                        PupilOnPlane(pupils[f.ownFrame], focus.nominalZ, request.wavelength);
                    FillNominal(fw, pupil, &turned, focus, request, &f.energy);
                } else {
                    FillNominal(fw, pupil, nullptr, focus, request, &f.energy);
                }
                fw.bestSpotOffset = BestSpotOffset(spots, spots.focus[f.focus], fw.field.bundle);
                break;
            }
            case Kind::BundleRays:
                fw.bundleRays = BundleRaysOf(optics, *f.bundle, focus.index, focus.nominalZ,
                                             request.wavelength);
                break;
            case Kind::Plane:
                FillPlane(fw, pupils[f.swept], focus.nominalZ + f.offsets[item.plane], item.plane,
                          request.wavelength);
                break;
        }
    });
}

// The diffraction encircled energy of the fields that have pictures: the
// tables their curves need first, row by row on the lanes, then the curves.
void FillEnergies(WavefrontAnalysis& w, const std::vector<FieldWork>& fields, int lanes) {
    std::vector<const FieldWork*> detailed;
    std::vector<EnergyTableKey> keys;
    for (const FieldWork& f : fields) {
        if (f.ownFrame < 0) continue;
        detailed.push_back(&f);
        keys.push_back(DiffractionEnergyTable(f.energy.psf, f.energy.options));
    }
    EnergyTableWork tables(keys);
    ParallelFor(lanes, tables.Rows(), [&](int row, int) { tables.FillRow(row); });
    tables.Publish();
    ParallelFor(lanes, static_cast<int>(detailed.size()), [&](int item, int) {
        const FieldWork& f = *detailed[item];
        FillEnergy(w.focus[f.focus].fields[f.field], f.energy);
    });
}

}  // namespace

// The work of both foci runs as four runs of the worker pool, each of many
// items that land in their own places, every sum within an item in a fixed
// order: the same bits on any number of lanes.
WavefrontAnalysis AnalyseWavefront(const SpotAnalysis& spots, const WavefrontRequest& request) {
    WavefrontAnalysis w =
        WavefrontFrame(spots, request.pupilSamples, request.wavelength, request.wavelengthNm,
                       request.scaleMm, request.fieldSamples);
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    w.traced = true;
    w.fanRays = request.pupilSamples;
    for (FocusWavefront& focus : w.focus) focus.obscuration = optics.ObscurationRatio(focus.index);
    std::vector<PupilRequest> requests;
    std::vector<FieldWork> fields = PlanFields(w, spots, request, &requests);
    const std::vector<TracedPupil> pupils = TracePupils(optics, requests, request.lanes);
    MeasureFields(w, fields, pupils, optics, spots, request);
    FillEnergies(w, fields, request.lanes);
    for (FocusWavefront& focus : w.focus) {
        for (FieldWavefront& fw : focus.fields) FindBestPlanes(fw);
    }
    return w;
}
