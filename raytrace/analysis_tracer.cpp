// The analysis tracer: exact reflections at the surfaces of revolution, and
// the obstructions judged on the straight segments between the hits.
#include "raytrace/analysis_tracer.h"

#include <cmath>

namespace {

// Pupil radii sampled outwards before the obscuration's edge is bisected, and
// the bisection steps (the edge to far below the sampling of any pupil).
constexpr int kObscurationSamples = 2000;
constexpr int kObscurationBisections = 60;
// The rims of the primary (its hole and the stop) allow for the rounding of a
// pupil point's radius: the outermost ring of the bundles lies on the stop's
// edge, and rho cos(phi), rho sin(phi) may put it an ulp outside.
constexpr double kRimTolerance = 1e-12;

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Along(const Vec3& p, const Vec3& d, double t) {
    return {p.x + t * d.x, p.y + t * d.y, p.z + t * d.z};
}
double Radius(const Vec3& p) { return std::sqrt(p.x * p.x + p.y * p.y); }
double Distance(const Vec3& a, const Vec3& b) {
    const Vec3 v = Minus(a, b);
    return std::sqrt(Dot(v, v));
}

int LastStageOf(int focus) { return focus == 1 ? kSecondaryStage : kQuaternaryStage; }

}  // namespace

const char* BlockerName(Blocker blocker) {
    switch (blocker) {
        case Blocker::None: return "none";
        case Blocker::SecondaryShadow: return "secondary";
        case Blocker::PrimaryHole: return "primary hole";
        case Blocker::QuaternaryBack: return "quaternary back";
        case Blocker::OutsideMirror: return "outside mirror";
        case Blocker::PrimaryBack: return "primary back";
    }
    return "none";
}

double PathThrough(const Vec3 points[], int lastStage, const Vec3& direction) {
    double path = Dot(points[0], direction);
    for (int k = 1; k <= lastStage; ++k) path += Distance(points[k], points[k - 1]);
    return path;
}

AnalysisOptics AnalysisOptics::FromModel(const ModelRecord& model) {
    AnalysisOptics o;
    // Fan ray 0 starts at the model's origin, so once the scene is centred its
    // start is minus the centre, exactly.
    const RayRecord* fan = model.profileFan.rings[0];
    if (model.sceneCentred && fan != nullptr) {
        const Vec3& origin = fan[0].stages[kEntranceStage].position;
        o.centre_ = {0.0 - origin.x, 0.0 - origin.y, 0.0 - origin.z};
    }
    o.surfaces_[kPrimaryStage] = GeneratedSurface::PrimarySphere();
    for (int s = kSecondaryStage; s <= kQuaternaryStage; ++s)
        o.surfaces_[s] = GeneratedSurface::FromProfileFan(model, s, o.centre_);
    for (int s = 0; s < kSurfaceCount; ++s) o.semiAperture_[s] = model.surfaces[s].semiAperture;
    o.primaryHole_ = model.surfaces[kPrimaryStage].innerRadius;
    o.entranceRadius_ = model.surfaces[kPrimaryStage].semiAperture;
    return o;
}

Vec3 AnalysisOptics::ToModel(const Vec3& p) const {
    return {p.x + centre_.x, p.y + centre_.y, p.z + centre_.z};
}
Vec3 AnalysisOptics::ToRays(const Vec3& p) const {
    return {p.x - centre_.x, p.y - centre_.y, p.z - centre_.z};
}

double AnalysisOptics::EntranceRadius() const { return entranceRadius_; }

Vec3 AnalysisOptics::PupilRayStart(double x, double y, const Vec3& direction) const {
    const double z1 = std::sqrt(1.0 - (x * x + y * y));
    return ToRays({x - z1 * direction.x, y - z1 * direction.y, z1 * (1.0 - direction.z)});
}

Blocker AnalysisOptics::BlockerAlong(const Vec3 points[], int lastStage) const {
    Vec3 p[kStageCount];
    for (int k = 0; k <= lastStage; ++k) p[k] = ToModel(points[k]);
    // Incoming: the back of the secondary (as large as its semi-aperture)
    // stands in the beam before the primary.
    double t = 0.0;
    const Vec3 in = Minus(p[1], p[0]);
    if (surfaces_[kSecondaryStage].Intersect(p[0], in, 0.0, &t) && t < 1.0 &&
        Radius(Along(p[0], in, t)) <= semiAperture_[kSecondaryStage]) {
        return Blocker::SecondaryShadow;
    }
    const double onPrimary = Radius(p[1]);
    if (onPrimary < primaryHole_ * (1.0 - kRimTolerance)) return Blocker::PrimaryHole;
    if (onPrimary > semiAperture_[kPrimaryStage] * (1.0 + kRimTolerance))
        return Blocker::OutsideMirror;
    if (lastStage < kTertiaryStage) return Blocker::None;
    // From the secondary through F1 to the tertiary, the beam must pass the
    // primary's hole and clear the quaternary's back; the nearer one counts.
    const Vec3 relay = Minus(p[3], p[2]);
    Blocker first = Blocker::None;
    double firstT = 1.0;
    if (surfaces_[kPrimaryStage].Intersect(p[2], relay, 0.0, &t) && t < firstT) {
        const double rho = Radius(Along(p[2], relay, t));
        if (rho >= primaryHole_ && rho <= semiAperture_[kPrimaryStage]) {
            first = Blocker::PrimaryBack;
            firstT = t;
        }
    }
    if (surfaces_[kQuaternaryStage].Intersect(p[2], relay, 0.0, &t) && t < firstT &&
        Radius(Along(p[2], relay, t)) <= semiAperture_[kQuaternaryStage]) {
        first = Blocker::QuaternaryBack;
    }
    return first;
}

AnalysisRay AnalysisOptics::Trace(const Vec3& start, const Vec3& direction, int focus) const {
    AnalysisRay ray;
    ray.lastStage = LastStageOf(focus);
    Vec3 p[kStageCount] = {};
    p[0] = ToModel(start);
    ray.points[0] = start;
    Vec3 d = direction;
    for (int s = kPrimaryStage; s <= ray.lastStage; ++s) {
        double t = 0.0;
        if (!surfaces_[s].Intersect(p[s - 1], d, 0.0, &t)) {
            ray.blocker = Blocker::OutsideMirror;
            ray.exitDirection = d;
            return ray;
        }
        p[s] = Along(p[s - 1], d, t);
        d = Reflect(d, surfaces_[s].Normal(p[s]));
        ray.points[s] = ToRays(p[s]);
        ray.stagesTraced = s;
    }
    ray.exitDirection = d;
    ray.blocker = BlockerAlong(ray.points, ray.lastStage);
    ray.pathToLastMirror = PathThrough(ray.points, ray.lastStage, direction);
    return ray;
}

AnalysisRay AnalysisOptics::TraceBundleRay(const RayRecord& record, int focus) const {
    const Stage& entrance = record.stages[kEntranceStage];
    if (record.status == 0) {
        AnalysisRay ray = Trace(entrance.position, entrance.direction, focus);
        ray.fromFallback = true;
        return ray;
    }
    AnalysisRay ray;
    ray.lastStage = LastStageOf(focus);
    ray.stagesTraced = ray.lastStage;
    for (int k = 0; k <= ray.lastStage; ++k) ray.points[k] = record.stages[k].position;
    ray.exitDirection = record.stages[ray.lastStage].direction;
    ray.blocker = BlockerAlong(ray.points, ray.lastStage);
    ray.pathToLastMirror = PathThrough(ray.points, ray.lastStage, entrance.direction);
    return ray;
}

double AnalysisOptics::ObscurationRatio(int focus) const {
    if (!(entranceRadius_ > 0.0)) return 0.0;
    const Vec3 axial = {0.0, 0.0, 1.0};
    auto blocked = [&](double r) {
        return Trace(PupilRayStart(r, 0.0, axial), axial, focus).blocker != Blocker::None;
    };
    if (!blocked(0.0)) return 0.0;
    double inside = 0.0, outside = entranceRadius_;
    for (int i = 1; i <= kObscurationSamples; ++i) {
        const double r = entranceRadius_ * i / kObscurationSamples;
        if (!blocked(r)) {
            outside = r;
            break;
        }
        inside = r;
    }
    for (int i = 0; i < kObscurationBisections; ++i) {
        const double middle = 0.5 * (inside + outside);
        (blocked(middle) ? inside : outside) = middle;
    }
    return inside / entranceRadius_;
}

double AnalysisOptics::PupilRadius(const Vec3& start, const Vec3& direction) const {
    const Vec3 p = ToModel(start);
    double t = 0.0;
    if (!surfaces_[kPrimaryStage].Intersect(p, direction, 0.0, &t)) return NAN;
    return Radius(Along(p, direction, t));
}
