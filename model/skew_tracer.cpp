// The skew-ray tracer. For mirror s the work ray's height h is corrected until
// its stage-(s-1) segment crosses a reference plane at the skew ray's radius
// there; the plane then moves to the work ray's hit and the search repeats
// until the hit's axial position settles. The normal comes from the work ray's
// incoming and outgoing directions, and the skew ray is reflected about it.
// NOTE: the angle checks work at the level of the last few units in the last
// place; every dot product and sum is evaluated in the order x, y, z.
#include "model/skew_tracer.h"

#include <cmath>

#include "model/constants.h"
#include "model/first_guess.h"
#include "model/ray_tracer.h"
#include "model/trace_lane.h"
#include "model/trace_log.h"

namespace {

constexpr int kTracesPerPass = 5000;
constexpr int kPassesPerMirror = 300;
constexpr double kAngleTolerance = 3e-8;  // radians

constexpr int kSearchFailureHz = 400;
constexpr int kAngleCheckHz = 1000;
constexpr int kChordCheckHz = 3000;
constexpr int kToneMs = 60;

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Negated(const Vec3& v) { return {-v.x, -v.y, -v.z}; }

double Clamp(double v) { return std::fabs(v) > 1 ? v / std::fabs(v) : v; }
double AngleOf(double cosine) { return std::acos(Clamp(cosine)); }

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

RayRecord& WorkRay() { return CurrentWorkRay(); }

// The work ray starts on one axis of the entrance plane, the other coordinate 0.
void SetWorkStart(bool onYAxis, double h) {
    Vec3& start = WorkRay().stages[0].position;
    start.x = onYAxis ? 0 : h;
    start.y = onYAxis ? h : 0;
}

// Where the skew ray (P, d) crosses the plane z = zRef, and its radius there.
struct SkewPoint {
    double X, Y, rho;
};
SkewPoint CrossPlane(const Vec3& P, const Vec3& d, double zRef) {
    const double t = (zRef - P.z) / d.z;
    const double X = P.x + t * d.x;
    const double Y = P.y + t * d.y;
    return {X, Y, std::sqrt(X * X + Y * Y)};
}

// Hit search on mirror s for the skew ray (P, d). On success the work ray
// holds its final trace through all surfaces and `hit` the hit point.
bool SearchHit(int s, const Vec3& P, const Vec3& d, Vec3& hit) {
    const int k = s - 1;
    const double H = ProfileMaxHeight;
    const double gain = s == 1 ? 0.9 : 0.2 * Surfaces[1].semiAperture / Surfaces[s].semiAperture;
    RayRecord& work = WorkRay();

    double zRef = Surfaces[s].rimZ;
    SkewPoint skew = CrossPlane(P, d, zRef);
    double h = FirstGuessHeight(s, skew.rho);
    const bool onYAxis = std::fabs(skew.X) > std::fabs(skew.Y);  // chosen once per mirror
    SetWorkStart(onYAxis, h);
    if (h > H) return false;

    hit = {skew.X, skew.Y, zRef};
    double dz = std::fabs(zRef - P.z);  // stands in for the first change
    int passes = 0;
    while (std::fabs(dz) > kIterationTolerance) {
        if (passes == kPassesPerMirror) return false;
        ++passes;

        // Bring the work ray's radius on the reference plane to the skew ray's.
        double delta;
        for (int traces = 1;; ++traces) {
            TraceRay(&work, kEntranceStage, s, 0, kLookupMode);
            const Vec3& Q = work.stages[k].position;
            const Vec3& e = work.stages[k].direction;
            const double u = (zRef - Q.z) / e.z;
            const double Xw = Q.x + u * e.x;
            const double Yw = Q.y + u * e.y;
            delta = std::sqrt(Xw * Xw + Yw * Yw) - skew.rho;
            h = h - gain * delta;
            SetWorkStart(onYAxis, h);
            if (h > H) return false;
            if (std::fabs(delta) <= kIterationTolerance) break;
            if (traces == kTracesPerPass) return false;
        }
        h = h + gain * delta;  // the height whose trace converged; the start stays as it is

        hit = {skew.X, skew.Y, zRef};
        const double zs = work.stages[s].position.z;
        const double zk = work.stages[k].position.z;
        dz = std::fabs(zs - zk) - std::fabs(zRef - zk);
        zRef = zs;
        skew = CrossPlane(P, d, zRef);
    }

    const double phi =
        Surfaces[s].sideFlag == 1 ? std::atan2(skew.Y, skew.X) : std::atan2(-skew.Y, -skew.X);
    Vec3& start = work.stages[0].position;
    start.x = h * std::cos(phi);
    start.y = h * std::sin(phi);
    TraceRay(&work, kEntranceStage, kFinalFocusStage, 0, kLookupMode);
    return true;
}

// The turn about the z axis that brings the work ray's hit onto the +y axis
// (sideFlag 1) or the -y axis (sideFlag 0), so the work ray lies in the y-z plane.
struct Turn {
    double cosPsi, sinPsi;
};

// The mirror normal at the work ray's hit, perpendicular to the sum of its
// incoming and outgoing directions, its z component signed by sigma.
Vec3 NormalFromWorkRay(int s, const Turn& turn, double& ny, double& nz) {
    const Stage* work = WorkRay().stages;
    const Vec3& dIn = work[s - 1].direction;
    const Vec3& dOut = work[s].direction;
    const double sigma = (s == 1 || s == 3) ? -1.0 : 1.0;
    const double a = -(dIn.x * turn.sinPsi + dIn.y * turn.cosPsi);
    const double b = dOut.x * turn.sinPsi + dOut.y * turn.cosPsi;
    if (b == a) {  // the work ray on the axis
        ny = b;
        nz = dOut.z;
    } else {
        const double ty = b - a;
        const double tz = -(dIn.z + dOut.z);
        nz = sigma * std::fabs(ty) / std::sqrt(ty * ty + tz * tz);
        ny = tz * nz / ty;
    }
    return {ny * turn.sinPsi, ny * turn.cosPsi, nz};
}

// Law of reflection on the work ray (tones only).
void CheckWorkRay(int s, const Vec3& N, double ny, double nz) {
    const Stage* work = WorkRay().stages;
    const Vec3& dIn = work[s - 1].direction;
    const Vec3& dOut = work[s].direction;
    const double A1 = AngleOf(Dot(Negated(dIn), dOut));
    const double A2 = AngleOf(Dot(Negated(N), dIn));
    const double A3 = AngleOf(Dot(N, dOut));
    if (std::fabs(A1 / 2 - A2) > kAngleTolerance) SoundCheckTone(kAngleCheckHz, kToneMs);
    if (std::fabs(A1 / 2 - A3) > kAngleTolerance) SoundCheckTone(kAngleCheckHz, kToneMs);
    if (std::fabs(A3 - A2) > kAngleTolerance) SoundCheckTone(kAngleCheckHz, kToneMs);
    if (s == 1) {
        const Vec3& m = work[1].normal;  // the sphere's normal as the design tracer gave it
        const double A4 = AngleOf(ny * m.y + nz * m.z);
        if (std::fabs(A4) > kAngleTolerance) SoundCheckTone(kAngleCheckHz, kToneMs);
    }
}

// Reflects d about the normal: turn the hit into the y-z plane, tilt the
// normal onto the z axis, mirror, and turn back.
Vec3 Reflect(int s, const Vec3& d, const Turn& turn, double ny, double nz) {
    const double c = turn.cosPsi;
    const double sn = turn.sinPsi;
    const Vec3 v = {(-d.x) * c - (-d.y) * sn, (-d.x) * sn + (-d.y) * c, -d.z};

    double gamma = 0;
    if (std::fabs(nz) != 1) {
        gamma = Sign(ny) * std::atan2(std::fabs(ny), std::fabs(nz));
        if (s == 2 || s == 4) gamma = -gamma;
    }
    const double cg = std::cos(gamma);
    const double sg = std::sin(gamma);
    const Vec3 tilted = {v.x, cg * v.y + sg * v.z, -sg * v.y + cg * v.z};
    const Vec3 w = {-tilted.x, -tilted.y, tilted.z};  // mirror image in the tilted frame
    const Vec3 u = {w.x, cg * w.y - sg * w.z, sg * w.y + cg * w.z};
    return {c * u.x + sn * u.y, -sn * u.x + c * u.y, u.z};
}

// Law of reflection and the chord check on the skew ray: each failure sounds
// its tone and loses the ray, which is still traced to the end.
void CheckSkewRay(RayRecord* ray, const Vec3& P, const Vec3& d, const Vec3& N, const Vec3& dNew,
                  const Vec3& hit) {
    const double A5 = AngleOf(Dot(Negated(d), dNew));
    const double A6 = AngleOf(Dot(Negated(N), d));
    const double A7 = AngleOf(Dot(N, dNew));
    if (std::fabs(A5 / 2 - A6) > kAngleTolerance) {
        SoundCheckTone(kAngleCheckHz, kToneMs);
        ray->status = 0;
    }
    if (std::fabs(A5 / 2 - A7) > kAngleTolerance) {
        SoundCheckTone(kAngleCheckHz, kToneMs);
        ray->status = 0;
    }
    const Vec3 chord = {hit.x - P.x, hit.y - P.y, hit.z - P.z};
    const double length = std::sqrt(chord.x * chord.x + chord.y * chord.y + chord.z * chord.z);
    const Vec3 q = {chord.x / length, chord.y / length, chord.z / length};
    const double A8 = AngleOf(Dot(q, d));
    if (std::fabs(A8) > kAngleTolerance) {  // the hit does not lie on the incoming ray
        SoundCheckTone(kChordCheckHz, kToneMs);
        ray->status = 0;
    }
}

// One reflection on mirror s; false when the hit search failed.
bool ReflectOnMirror(RayRecord* ray, int s) {
    const Vec3 P = ray->stages[s - 1].position;
    const Vec3 d = ray->stages[s - 1].direction;
    Vec3 hit;
    if (!SearchHit(s, P, d, hit)) return false;
    ray->stages[s].position = hit;

    const Vec3& workHit = WorkRay().stages[s].position;
    const double psi = Surfaces[s].sideFlag == 1 ? kPi / 2 - std::atan2(workHit.y, workHit.x)
                                                 : kPi / 2 - std::atan2(-workHit.y, -workHit.x);
    const Turn turn = {std::cos(psi), std::sin(psi)};
    double ny, nz;
    const Vec3 N = NormalFromWorkRay(s, turn, ny, nz);
    ray->stages[s].normal = N;
    CheckWorkRay(s, N, ny, nz);

    const Vec3 dNew = Reflect(s, d, turn, ny, nz);
    ray->stages[s].direction = dNew;
    CheckSkewRay(ray, P, d, N, dNew, hit);
    return true;
}

}  // namespace

void TraceSkewRay(RayRecord* ray, int first, int last) {
    for (int s = first + 1; s <= last; ++s) {
        CurrentTraceLog().surface = s;
        if (s == 5) {
            const Vec3& P = ray->stages[4].position;
            const Vec3& d = ray->stages[4].direction;
            const double z5 = Surfaces[5].vertex.z;
            const double t = (z5 - P.z) / d.z;
            ray->stages[5].position = {P.x + t * d.x, P.y + t * d.y, z5};
            continue;
        }
        if (!ReflectOnMirror(ray, s)) {
            SoundCheckTone(kSearchFailureHz, kToneMs);
            ray->status = 0;
            return;
        }
    }
}
