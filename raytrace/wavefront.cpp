// Wavefronts of the dense pupil and of the model's bundles, and their
// figures. Every sum runs in a fixed order (grid rows, then columns; a
// bundle's rings, then rays), whatever thread traced a ray.
#include "raytrace/wavefront.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "model/constants.h"
#include "model/field_bundles.h"
#include "model/worker_pool.h"

namespace {

// Rays whose radii on the primary differ by less than this (relative to the
// entrance radius) belong to one ring of the pupil.
constexpr double kSameRingTolerance = 1e-9;

// Used below for the closing leg of a path, from the last mirror to the reference point; both
// points must be in the rays' frame.
double Distance(const Vec3& a, const Vec3& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Where the segment from `point` along `direction` crosses z = planeZ: the
// spot rule of the spot windows.
Vec3 OnPlane(const Vec3& point, const Vec3& direction, double planeZ) {
    // The direction must have a nonzero z. With point z = 2, direction (0.6, 0, -0.8) and the
    // plane at 0, t = 2.5 and x moves by 1.5. A negative t is accepted, so the line is also
    // followed backwards to a plane behind the mirror.
    const double t = (planeZ - point.z) / direction.z;
    return {point.x + t * direction.x, point.y + t * direction.y, planeZ};
}

// A lit sample for the figures: pupil point, OPD and weight.
struct Lit {
    double x, y, opd, weight;
};

// The cell centres are rebuilt with the formula TracePupilRow uses, so each OPD is paired with the
// grid point it was traced for. Cells have equal areas, hence the weight of 1.
std::vector<Lit> LitOf(const PupilWavefront& w) {
    std::vector<Lit> lit;
    const int n = w.samples;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double opd = w.opdWaves[static_cast<size_t>(j) * n + i];
            // NaN marks a cell outside the aperture or one whose ray was stopped; letting one in
            // would turn every sum of the fit into NaN.
            if (std::isnan(opd)) continue;
            const double step = 2.0 * w.halfWidth / n;
            lit.push_back(
                {-w.halfWidth + (i + 0.5) * step, -w.halfWidth + (j + 0.5) * step, opd, 1.0});
        }
    }
    return lit;
}

std::vector<Lit> LitOf(const std::vector<WavefrontSample>& samples) {
    std::vector<Lit> lit;
    for (const WavefrontSample& s : samples) {
        // Blocked rays stay in a bundle's samples with weight 0, so they are dropped here. The
        // finite test also drops everything when the bundle had no lit weight and its OPDs are all
        // NaN.
        if (s.weight > 0.0 && std::isfinite(s.opdWaves))
            lit.push_back({s.x, s.y, s.opdWaves, s.weight});
    }
    return lit;
}

// Weighted least squares of o ~ a + b x + c y, solved about the weighted
// means so that the 2 x 2 system of the tilts is well conditioned.
TiltFit FitTiltOf(const std::vector<Lit>& lit) {
    double w = 0.0, mx = 0.0, my = 0.0, mo = 0.0;
    for (const Lit& l : lit) {
        w += l.weight;
        mx += l.weight * l.x;
        my += l.weight * l.y;
        mo += l.weight * l.opd;
    }
    // Reached with no samples; the NaNs tell the caller that there is no fit, as opposed to a flat
    // one.
    if (!(w > 0.0)) return {NAN, NAN, NAN};
    mx /= w;
    my /= w;
    mo /= w;
    // The moments are taken about the means, which separates the piston from the tilts. For points
    // (0,0), (1,0), (0,1) with OPDs 1, 3, 1 and equal weights, sxx = syy = 2/3, sxy = -1/3, sxo =
    // 4/3 and syo = -2/3, so det = 1/3, b = 2 and c = 0.
    double sxx = 0.0, sxy = 0.0, syy = 0.0, sxo = 0.0, syo = 0.0;
    for (const Lit& l : lit) {
        const double dx = l.x - mx, dy = l.y - my, dof = l.opd - mo;
        sxx += l.weight * dx * dx;
        sxy += l.weight * dx * dy;
        syy += l.weight * dy * dy;
        sxo += l.weight * dx * dof;
        syo += l.weight * dy * dof;
    }
    const double det = sxx * syy - sxy * sxy;
    double b = 0.0, c = 0.0;
    // One sample, or samples all on one line, cannot fix two tilts: det is then 0 in exact
    // arithmetic. Both tilts stay 0 and the fit falls back to the weighted mean alone.
    if (det > 0.0) {
        b = (sxo * syy - syo * sxy) / det;
        c = (syo * sxx - sxo * sxy) / det;
    }
    // Moves the constant from the weighted means back to x = y = 0; in the example above, 5/3 -
    // 2/3 = 1.
    return {mo - b * mx - c * my, b, c};
}

// RMS about the weighted mean and peak-to-valley of values v with weights.
void RmsAndPv(const std::vector<double>& v, const std::vector<Lit>& lit, double* rms, double* pv) {
    // v and lit run in parallel, v[k] weighted by lit[k], and neither may be empty: the mean
    // divides by the weight and the extremes are dereferenced. FiguresOf returns before calling
    // this when nothing is lit. Values 0 and 4 with weights 3 and 1 give a mean of 1, an RMS of
    // sqrt(12/4) = 1.73 and a peak-to-valley of 4.
    double w = 0.0, mean = 0.0;
    for (size_t k = 0; k < v.size(); ++k) {
        w += lit[k].weight;
        mean += lit[k].weight * v[k];
    }
    mean /= w;
    double squares = 0.0;
    for (size_t k = 0; k < v.size(); ++k) squares += lit[k].weight * (v[k] - mean) * (v[k] - mean);
    *rms = std::sqrt(squares / w);
    // The extremes ignore the weights, so a lit sample of tiny area counts as fully as any other.
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    *pv = *high - *low;
}

// Measures the same samples twice, as they are and with the fitted plane subtracted. The figures
// stay NaN with a lit weight of 0 when nothing is lit. The lit weight is a count of cells for a
// dense pupil and an area for a bundle.
WavefrontFigures FiguresOf(const std::vector<Lit>& lit) {
    WavefrontFigures f{NAN, NAN, NAN, NAN, 0.0};
    if (lit.empty()) return f;
    const TiltFit tilt = FitTiltOf(lit);
    std::vector<double> raw, flat;
    for (const Lit& l : lit) {
        raw.push_back(l.opd);
        flat.push_back(l.opd - (tilt.piston + tilt.tiltX * l.x + tilt.tiltY * l.y));
        f.litWeight += l.weight;
    }
    RmsAndPv(raw, lit, &f.rmsWaves, &f.pvWaves);
    RmsAndPv(flat, lit, &f.rmsNoTiltWaves, &f.pvNoTiltWaves);
    return f;
}

}  // namespace

Vec3 IncomingDirection(const FieldDirection& field) {
    return FieldDirectionVector(field.thetaDegrees, field.azimuth);
}

namespace {

// Sizes every array before any ray is traced, so that rows can be filled in any order. A request
// for fewer than one sample becomes a grid of one cell.
TracedPupil UntracedPupil(const AnalysisOptics& optics, int samples) {
    TracedPupil t;
    const int n = std::max(samples, 1);
    // Widened before multiplying: 50000 samples a side make 2.5e9 cells, more than a 32-bit int
    // holds.
    const size_t cells = static_cast<size_t>(n) * n;
    t.samples = n;
    t.halfWidth = optics.EntranceRadius();
    t.inAperture.assign(cells, 0);
    t.reached.assign(cells, 0);
    t.path.assign(cells, 0.0);
    t.last.assign(cells, Vec3{});
    t.exitDirection.assign(cells, Vec3{});
    return t;
}

// Row j of the grid of `t`, each point into its own place.
void TracePupilRow(const AnalysisOptics& optics, const PupilRequest& request, int j,
                   TracedPupil& t) {
    const int n = t.samples;
    const Vec3 d = IncomingDirection(request.field);
    const double step = 2.0 * t.halfWidth / n;
    const double apertureSquared = t.halfWidth * t.halfWidth;
    const double rotation = request.rotation;
    const double c = std::cos(rotation), s = std::sin(rotation);
    // Samples sit at cell centres, never on the grid's edge. With n = 4 and a half width of 1 they
    // lie at -0.75, -0.25, 0.25 and 0.75; the four corners have a squared radius of 1.125 and fall
    // outside, which leaves 12 cells in the aperture.
    const double y = -t.halfWidth + (j + 0.5) * step;
    for (int i = 0; i < n; ++i) {
        const double x = -t.halfWidth + (i + 0.5) * step;
        const size_t k = static_cast<size_t>(j) * n + i;
        if (x * x + y * y > apertureSquared) continue;
        // Set before tracing, so that a cell in the aperture whose ray is stopped can be told from
        // one outside it; PupilOnPlane counts the first kind as blocked. The test on the unturned
        // point serves the turned one too, since a rotation keeps the radius.
        t.inAperture[k] = 1;
        // NOTE: the unturned grid takes (x, y) as they are, so its bits
        // are those of the grid before it could turn.
        const double px = rotation == 0.0 ? x : x * c - y * s;
        const double py = rotation == 0.0 ? y : x * s + y * c;
        const AnalysisRay ray = optics.Trace(optics.PupilRayStart(px, py, d), d, request.focus);
        // Trace carries a ray on past an obstruction, so a complete set of points does not mean
        // the light arrived; the blocker has to be checked.
        if (ray.blocker != Blocker::None || ray.stagesTraced < ray.lastStage) continue;
        t.reached[k] = 1;
        t.path[k] = ray.pathToLastMirror;
        t.last[k] = ray.points[ray.lastStage];
        t.exitDirection[k] = ray.exitDirection;
    }
}

}  // namespace

// Flattens the rows of all pupils into one list of work items, so pupils of different sizes share
// the lanes. Results come back in the order of the requests.
std::vector<TracedPupil> TracePupils(const AnalysisOptics& optics,
                                     const std::vector<PupilRequest>& requests, int lanes) {
    std::vector<TracedPupil> traced;
    std::vector<std::pair<int, int>> rows;  // (pupil, row), every row of every pupil
    for (const PupilRequest& request : requests) {
        traced.push_back(UntracedPupil(optics, request.samples));
        for (int j = 0; j < traced.back().samples; ++j) {
            rows.push_back({static_cast<int>(traced.size()) - 1, j});
        }
    }
    // Starts only once `traced` has its final size: growing it could move its elements while a
    // lane holds a reference to one. Each item writes only the cells of its own row.
    ParallelFor(lanes, static_cast<int>(rows.size()), [&](int item, int) {
        const int p = rows[item].first;
        TracePupilRow(optics, requests[p], rows[item].second, traced[p]);
    });
    return traced;
}

TracedPupil TracePupil(const AnalysisOptics& optics, const FieldDirection& field, int focus,
                       int samples, int lanes, double rotation) {
    // The temporary vector lives until the return value has been made, so its one pupil can be
    // moved out without copying the arrays.
    return std::move(TracePupils(optics, {{field, focus, samples, rotation}}, lanes).front());
}

// Traces nothing: it only extends the stored rays to the plane, so one traced pupil can be
// evaluated at many focus positions. Two passes are needed, because the path lengths end at the
// centroid, which is known only after every spot has been found.
PupilWavefront PupilOnPlane(const TracedPupil& t, double planeZ, double wavelength) {
    PupilWavefront w;
    const int n = t.samples;
    const size_t cells = static_cast<size_t>(n) * n;
    w.samples = n;
    w.halfWidth = t.halfWidth;
    w.wavelength = wavelength;
    w.planeZ = planeZ;
    w.opdWaves.assign(cells, NAN);
    w.spotX.assign(cells, NAN);
    w.spotY.assign(cells, NAN);
    w.reached = w.blocked = 0;
    std::vector<Vec3> spot(cells);
    double sumX = 0.0, sumY = 0.0;
    for (size_t k = 0; k < cells; ++k) {
        if (!t.inAperture[k]) continue;
        if (!t.reached[k]) {
            ++w.blocked;
            continue;
        }
        ++w.reached;
        spot[k] = OnPlane(t.last[k], t.exitDirection[k], planeZ);
        sumX += spot[k].x;
        sumY += spot[k].y;
    }
    // The unweighted centroid of the spots. If no ray arrived this is 0/0, NaN, but no cell is
    // then written below and the maps stay NaN throughout.
    w.reference = {sumX / w.reached, sumY / w.reached, planeZ};
    std::vector<double> opl(cells, NAN);
    double sumOpl = 0.0;
    for (size_t k = 0; k < cells; ++k) {
        if (!t.reached[k]) continue;
        // Every path is closed at the same reference point, not at the ray's own spot. A perfect
        // spherical wave converging there gives equal lengths and an OPD of 0.
        opl[k] = t.path[k] + Distance(w.reference, t.last[k]);
        sumOpl += opl[k];
    }
    const double mean = sumOpl / w.reached;
    for (size_t k = 0; k < cells; ++k) {
        if (!t.reached[k]) continue;
        // Positive where the path is longer than the mean. Lengths and wavelength must share a
        // unit: an excess of 0.000125 at a wavelength of 0.0005 is 0.25 waves.
        w.opdWaves[k] = (opl[k] - mean) / wavelength;
        w.spotX[k] = spot[k].x;
        w.spotY[k] = spot[k].y;
    }
    return w;
}

PupilWavefront DensePupil(const AnalysisOptics& optics, const FieldDirection& field, int focus,
                          double planeZ, int samples, double wavelength, int lanes) {
    return PupilOnPlane(TracePupil(optics, field, focus, samples, lanes), planeZ, wavelength);
}

// Gives each ray its share of the pupil's area, indexed ring * used + ray as the table is. Rays
// are grouped by their radius on the primary, not by their table ring, and each group owns the
// annulus reaching halfway to its neighbours. Null rings and rays that miss the primary keep 0.
std::vector<double> PupilAreas(const AnalysisOptics& optics, const RayTable& table) {
    const size_t count = static_cast<size_t>(table.count) * table.used;
    std::vector<double> radius(count, NAN), area(count, 0.0);
    for (int r = 0; r < table.count; ++r) {
        if (table.rings[r] == nullptr) continue;
        for (int j = 0; j < table.used; ++j) {
            const Stage& s = table.rings[r][j].stages[kEntranceStage];
            radius[static_cast<size_t>(r) * table.used + j] =
                optics.PupilRadius(s.position, s.direction);
        }
    }
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    // A ray that misses the primary (NaN) sorts last and owns no area.
    auto key = [&](size_t i) { return std::isnan(radius[i]) ? INFINITY : radius[i]; };
    // Being stable, the sort keeps rays of equal radius in table order, so the result is the same
    // on each run.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return key(a) < key(b); });
    // Groups of equal radius, in increasing radius.
    std::vector<std::pair<size_t, size_t>> groups;  // [first, last) in `order`
    const double tolerance = kSameRingTolerance * optics.EntranceRadius();
    for (size_t k = 0; k < count; ++k) {
        if (std::isnan(radius[order[k]])) continue;
        // Compared with the group's first radius, not the previous ray's, so a chain of tiny steps
        // cannot stretch a group beyond the tolerance.
        if (!groups.empty() && radius[order[k]] - radius[order[groups.back().first]] <= tolerance) {
            groups.back().second = k + 1;
        } else {
            groups.push_back({k, k + 1});
        }
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        const double here = radius[order[groups[g].first]];
        // Radii 0, 0.5 and 1 with an entrance radius of 1 give edges at 0, 0.25, 0.75 and 1, so
        // areas of 0.0625, 0.5 and 0.4375 times pi, which add up to the full disc. Eight rays at
        // radius 0.5 would get 0.0625 pi each.
        const double inner = g == 0 ? 0.0 : 0.5 * (radius[order[groups[g - 1].first]] + here);
        const double outer = g + 1 == groups.size()
                                 ? std::max(optics.EntranceRadius(), here)
                                 : 0.5 * (here + radius[order[groups[g + 1].first]]);
        const double share = kPi * (outer * outer - inner * inner) /
                             static_cast<double>(groups[g].second - groups[g].first);
        for (size_t k = groups[g].first; k < groups[g].second; ++k) area[order[k]] = share;
    }
    return area;
}

// The bundle's counterpart of PupilOnPlane, with pupil areas as weights in place of equal cells.
// Blocked rays that still reach the last mirror are kept as samples with a spot and an OPD, but
// their weight of 0 keeps them out of the reference and the mean.
BundleWavefront TraceBundleWavefront(const AnalysisOptics& optics, const RayTable& table, int focus,
                                     double planeZ, double wavelength) {
    BundleWavefront b;
    b.focus = focus;
    b.planeZ = planeZ;
    b.wavelength = wavelength;
    b.reached = b.blocked = b.fallback = 0;
    const std::vector<double> areas = PupilAreas(optics, table);
    std::vector<double> paths;
    std::vector<Vec3> lasts;
    double weight = 0.0, sumX = 0.0, sumY = 0.0;
    for (int r = 0; r < table.count; ++r) {
        if (table.rings[r] == nullptr) continue;
        for (int j = 0; j < table.used; ++j) {
            const RayRecord& record = table.rings[r][j];
            const AnalysisRay ray = optics.TraceBundleRay(record, focus);
            // Such a ray is left out of the samples and of all three counts, so reached plus
            // blocked can be less than the rays in the table.
            if (ray.stagesTraced < ray.lastStage) continue;  // no tracer carries it to the plane
            const Vec3& last = ray.points[ray.lastStage];
            const Vec3 spot = OnPlane(last, ray.exitDirection, planeZ);
            WavefrontSample s{};
            s.x = record.stages[kEntranceStage].position.x;
            s.y = record.stages[kEntranceStage].position.y;
            s.spotX = spot.x;
            s.spotY = spot.y;
            s.blocker = ray.blocker;
            s.ring = r;
            s.ray = j;
            s.traced = record.status != 0;
            s.fromFallback = ray.fromFallback;
            s.pupilArea = areas[static_cast<size_t>(r) * table.used + j];
            s.weight = ray.blocker == Blocker::None ? s.pupilArea : 0.0;
            if (ray.fromFallback) ++b.fallback;
            if (ray.blocker == Blocker::None) {
                ++b.reached;
            } else {
                ++b.blocked;
            }
            weight += s.weight;
            sumX += s.weight * spot.x;
            sumY += s.weight * spot.y;
            // The three vectors grow together, so index k means the same ray in each when the OPDs
            // are computed below.
            b.samples.push_back(s);
            paths.push_back(ray.pathToLastMirror);
            lasts.push_back(last);
        }
    }
    // With no lit weight this is NaN, and so is every OPD that follows.
    b.reference = {sumX / weight, sumY / weight, planeZ};
    std::vector<double> opl(b.samples.size());
    double sumOpl = 0.0;
    for (size_t k = 0; k < b.samples.size(); ++k) {
        opl[k] = paths[k] + Distance(b.reference, lasts[k]);
        sumOpl += b.samples[k].weight * opl[k];
    }
    const double mean = sumOpl / weight;
    for (size_t k = 0; k < b.samples.size(); ++k)
        b.samples[k].opdWaves = (opl[k] - mean) / wavelength;
    return b;
}

TiltFit FitTilt(const PupilWavefront& wavefront) { return FitTiltOf(LitOf(wavefront)); }
TiltFit FitTilt(const std::vector<WavefrontSample>& samples) { return FitTiltOf(LitOf(samples)); }

// Returns a copy of the OPD map less its fitted plane, on the same grid. Unlit cells stay NaN, and
// the coordinates must match those of LitOf or the plane would be subtracted off-centre.
std::vector<double> RemoveTilt(const PupilWavefront& wavefront) {
    const TiltFit tilt = FitTilt(wavefront);
    std::vector<double> flat = wavefront.opdWaves;
    const int n = wavefront.samples;
    const double step = 2.0 * wavefront.halfWidth / n;
    for (int j = 0; j < n; ++j) {
        const double y = -wavefront.halfWidth + (j + 0.5) * step;
        for (int i = 0; i < n; ++i) {
            const double x = -wavefront.halfWidth + (i + 0.5) * step;
            double& v = flat[static_cast<size_t>(j) * n + i];
            if (!std::isnan(v)) v -= tilt.piston + tilt.tiltX * x + tilt.tiltY * y;
        }
    }
    return flat;
}

WavefrontFigures MeasureWavefront(const PupilWavefront& wavefront) {
    return FiguresOf(LitOf(wavefront));
}
WavefrontFigures MeasureWavefront(const std::vector<WavefrontSample>& samples) {
    return FiguresOf(LitOf(samples));
}

// The centroid is the bundle's own reference, formed with the same weights, so the RMS radius is
// taken about the weighted mean of the spots. Both radii stay NaN when no sample is lit.
AnalysisSpotFigures SpotFiguresOf(const BundleWavefront& bundle) {
    AnalysisSpotFigures f{bundle.reference.x, bundle.reference.y, NAN, NAN, bundle.reached,
                          bundle.blocked,     bundle.fallback};
    double weight = 0.0, squares = 0.0, largest = 0.0;
    for (const WavefrontSample& s : bundle.samples) {
        if (!(s.weight > 0.0)) continue;
        const double dx = s.spotX - f.centroidX, dy = s.spotY - f.centroidY;
        const double r2 = dx * dx + dy * dy;
        weight += s.weight;
        squares += s.weight * r2;
        // The geometric radius is the farthest lit spot, whatever its weight.
        largest = std::max(largest, std::sqrt(r2));
    }
    if (weight > 0.0) {
        f.rmsRadius = std::sqrt(squares / weight);
        f.geometricRadius = largest;
    }
    return f;
}
