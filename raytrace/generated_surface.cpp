// Surfaces of revolution through the profile fan's hit points. The Hermite
// interpolant matches the fan's points and the slopes their own reflections
// imply, so a ray traced here meets the mirror where the design rays do, to
// well below the wavelength, at a handful of evaluations per mirror.
#include "raytrace/generated_surface.h"

#include <algorithm>
#include <cmath>

namespace {

// How far beyond the profile's axial extent the bracket reaches, so that a
// ray grazing the rim still has a sign change to find.
constexpr double kBracketMargin = 1e-9;
constexpr int kMostNewtonSteps = 60;

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Along(const Vec3& p, const Vec3& d, double t) {
    return {p.x + t * d.x, p.y + t * d.y, p.z + t * d.z};
}

}  // namespace

Vec3 Reflect(const Vec3& d, const Vec3& n) {
    const double twice = 2.0 * Dot(d, n);
    return {d.x - twice * n.x, d.y - twice * n.y, d.z - twice * n.z};
}

GeneratedSurface GeneratedSurface::PrimarySphere() {
    GeneratedSurface s;
    s.sphere_ = true;
    s.maxRadius_ = 1.0;
    s.zLow_ = 0.0;
    s.zHigh_ = 1.0;
    return s;
}

GeneratedSurface GeneratedSurface::FromProfileFan(const ModelRecord& model, int stage,
                                                  const Vec3& centre) {
    GeneratedSurface s;
    const RayRecord* fan = model.profileFan.rings[0];
    if (fan == nullptr) return s;
    const int count = model.profileFan.capacity;
    for (int i = 0; i < count; ++i) {
        const Stage& hit = fan[i].stages[stage];
        const double x = hit.position.x + centre.x, y = hit.position.y + centre.y;
        const double z = hit.position.z + centre.z;
        const double r = std::sqrt(x * x + y * y);
        if (!std::isfinite(r) || !std::isfinite(z)) break;
        if (!s.r_.empty() && !(r > s.r_.back())) break;  // the profile must be single-valued in r
        // The mirror's normal bisects the design ray's turn, n ~ d_out - d_in;
        // the tangent is perpendicular to it: dz/dy = -n_y / n_z, and r grows
        // with |y| on the side of the axis where the fan meets this mirror.
        const Vec3& in = fan[i].stages[stage - 1].direction;
        const Vec3& out = hit.direction;
        const double ny = out.y - in.y, nz = out.z - in.z;
        double slope = 0.0;
        if (r > 0.0) slope = -(ny / nz) * (y / r);
        s.r_.push_back(r);
        s.z_.push_back(z);
        s.slope_.push_back(slope);
    }
    if (s.r_.size() < 2) {
        s.r_.clear();
        return s;
    }
    // The design tracer puts the axial ray's point by a formula of its own,
    // which meets the limit of its off-axis construction only to about 1e-12
    // (the secondary's vertex lies 1.2e-12 below it): a kink the rays next to
    // the axis would feel. The vertex is taken as that limit instead, the
    // even quadratic in r^2 through the next three points at r = 0.
    if (s.r_.size() >= 4) {
        const double q1 = s.r_[1] * s.r_[1], q2 = s.r_[2] * s.r_[2], q3 = s.r_[3] * s.r_[3];
        s.z_[0] = s.z_[1] * (q2 * q3) / ((q1 - q2) * (q1 - q3)) +
                  s.z_[2] * (q1 * q3) / ((q2 - q1) * (q2 - q3)) +
                  s.z_[3] * (q1 * q2) / ((q3 - q1) * (q3 - q2));
    }
    s.maxRadius_ = s.r_.back();
    s.IndexProfile();
    const auto [low, high] = std::minmax_element(s.z_.begin(), s.z_.end());
    s.zLow_ = *low;
    s.zHigh_ = *high;
    return s;
}

void GeneratedSurface::IndexProfile() {
    const size_t count = r_.size();
    bucketWidth_ = (r_.back() - r_.front()) / static_cast<double>(count);
    firstAbove_.resize(count);
    for (size_t b = 0; b < count; ++b) {
        const double edge = r_.front() + static_cast<double>(b) * bucketWidth_;
        firstAbove_[b] =
            static_cast<size_t>(std::upper_bound(r_.begin(), r_.end(), edge) - r_.begin());
    }
}

size_t GeneratedSurface::SegmentOf(double r) const {
    size_t i;
    if (r >= r_.front() && r < r_.back() && bucketWidth_ > 0.0) {
        // The first point beyond r, from the bucket's guess: r_ increases, so
        // the steps below end at the one index with r_[i-1] <= r < r_[i],
        // the binary search's own, however good the guess.
        const size_t b =
            std::min(firstAbove_.size() - 1, static_cast<size_t>((r - r_.front()) / bucketWidth_));
        i = firstAbove_[b];
        while (i > 0 && r_[i - 1] > r) --i;
        while (i < r_.size() && r_[i] <= r) ++i;
    } else {
        i = static_cast<size_t>(std::upper_bound(r_.begin(), r_.end(), r) - r_.begin());
    }
    return i == 0 ? 0 : i - 1;
}

double GeneratedSurface::HeightOn(size_t i, double r) const {
    const size_t last = r_.size() - 1;
    if (r >= r_[last]) return z_[last] + slope_[last] * (r - r_[last]);
    const double h = r_[i + 1] - r_[i], s = (r - r_[i]) / h;
    const double u = 1.0 - s;
    // Cubic Hermite basis on [r_i, r_i+1].
    return (1.0 + 2.0 * s) * u * u * z_[i] + s * u * u * h * slope_[i] +
           s * s * (3.0 - 2.0 * s) * z_[i + 1] + s * s * (s - 1.0) * h * slope_[i + 1];
}

double GeneratedSurface::SlopeOn(size_t i, double r) const {
    const size_t last = r_.size() - 1;
    if (r >= r_[last]) return slope_[last];
    const double h = r_[i + 1] - r_[i], s = (r - r_[i]) / h;
    return ((6.0 * s * s - 6.0 * s) * z_[i] + (3.0 * s * s - 4.0 * s + 1.0) * h * slope_[i] +
            (6.0 * s - 6.0 * s * s) * z_[i + 1] + (3.0 * s * s - 2.0 * s) * h * slope_[i + 1]) /
           h;
}

double GeneratedSurface::Height(double r) const {
    if (sphere_) return std::sqrt(1.0 - r * r);
    if (r_.empty()) return NAN;
    return HeightOn(SegmentOf(r), r);
}

double GeneratedSurface::Slope(double r) const {
    if (sphere_) return -r / std::sqrt(1.0 - r * r);
    if (r_.empty()) return NAN;
    return SlopeOn(SegmentOf(r), r);
}

Vec3 GeneratedSurface::Normal(const Vec3& point) const {
    const double r = std::sqrt(point.x * point.x + point.y * point.y);
    if (sphere_) {
        const double length = std::sqrt(Dot(point, point));
        return {-point.x / length, -point.y / length, -point.z / length};
    }
    if (r == 0.0) return {0.0, 0.0, 1.0};
    const double m = Slope(r);
    const double length = std::sqrt(1.0 + m * m);
    return {-m * (point.x / r) / length, -m * (point.y / r) / length, 1.0 / length};
}

bool GeneratedSurface::Intersect(const Vec3& p, const Vec3& d, double tMin, double* t) const {
    if (!sphere_) return IntersectProfile(p, d, tMin, t);
    // |p + t d| = 1: t^2 + 2 b t + c = 0; the nearer root beyond tMin on the
    // mirror's half (z > 0).
    const double b = Dot(p, d), c = Dot(p, p) - 1.0;
    const double disc = b * b - c;
    if (!(disc >= 0.0)) return false;
    const double root = std::sqrt(disc);
    for (const double candidate : {-b - root, -b + root}) {
        if (candidate > tMin && p.z + candidate * d.z > 0.0) {
            const Vec3 hit = Along(p, d, candidate);
            if (std::sqrt(hit.x * hit.x + hit.y * hit.y) > maxRadius_) return false;
            *t = candidate;
            return true;
        }
    }
    return false;
}

// The ray crosses the profile's axial slab between two parameters; on it
// f(t) = z(t) - Height(rho(t)) changes sign once for the steep rays of this
// telescope. Newton's steps from the plane of the vertex, kept inside the
// shrinking bracket (a step that leaves it bisects instead), end where a step
// no longer moves t.
bool GeneratedSurface::IntersectProfile(const Vec3& p, const Vec3& d, double tMin,
                                        double* t) const {
    if (r_.empty() || d.z == 0.0) return false;
    const double tA = (zLow_ - kBracketMargin - p.z) / d.z;
    const double tB = (zHigh_ + kBracketMargin - p.z) / d.z;
    double lo = std::max(std::min(tA, tB), tMin), hi = std::max(tA, tB);
    if (!(hi > lo)) return false;
    auto f = [&](double s) {
        const Vec3 q = Along(p, d, s);
        return q.z - Height(std::sqrt(q.x * q.x + q.y * q.y));
    };
    const double fLo = f(lo), fHi = f(hi);
    if (!(fLo * fHi <= 0.0)) return false;
    double s = std::clamp((z_[0] - p.z) / d.z, lo, hi);
    for (int step = 0; step < kMostNewtonSteps; ++step) {
        const Vec3 q = Along(p, d, s);
        const double rho = std::sqrt(q.x * q.x + q.y * q.y);
        // one search of the profile for the height and the slope at rho
        const size_t segment = SegmentOf(rho);
        const double value = q.z - HeightOn(segment, rho);
        if (value == 0.0) break;
        if ((value < 0.0) == (fLo < 0.0)) {
            lo = s;
        } else {
            hi = s;
        }
        const double dRho = rho > 0.0 ? (q.x * d.x + q.y * d.y) / rho : 0.0;
        const double derivative = d.z - SlopeOn(segment, rho) * dRho;
        double next = s - value / derivative;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (next == s) break;
        const bool settled = std::fabs(next - s) <= 1e-16 * std::max(1.0, std::fabs(s));
        s = next;
        if (settled) break;
    }
    const Vec3 hit = Along(p, d, s);
    if (std::sqrt(hit.x * hit.x + hit.y * hit.y) > maxRadius_) return false;
    *t = s;
    return true;
}
