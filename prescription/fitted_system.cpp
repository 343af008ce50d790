// The tracer of the fitted mirrors. The hit of P + t d on z = zv + f(r) is the
// root of g(t) = P.z + t d.z - zv - f(r(t)), with
//   g'(t) = d.z - (f'(r) / r) (x d.x + y d.y),
// and f'(r) / r is finite at the axis, so an axial ray needs no special case.
// The normal there is (-(f'/r) x, -(f'/r) y, 1), normalised.
#include "prescription/fitted_system.h"

#include <cmath>

namespace {

constexpr int kNewtonSteps = 50;
constexpr double kHitTolerance = 1e-15;  // on t, in R: far below a nanometre at any scale

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The hit of the ray on the mirror and the reflected direction; false when
// Newton's method finds none.
bool Reflect(const FittedMirror& m, Vec3& p, Vec3& d) {
    double t = (m.vertexZ - p.z) / d.z;
    bool converged = false;
    for (int i = 0; i < kNewtonSteps && !converged; ++i) {
        const double x = p.x + t * d.x, y = p.y + t * d.y, z = p.z + t * d.z;
        const double r = std::sqrt(x * x + y * y);
        const double g = z - m.vertexZ - FittedSag(m.fit, r);
        const double gPrime = d.z - FittedSlopeOverR(m.fit, r) * (x * d.x + y * d.y);
        const double step = g / gPrime;
        if (!std::isfinite(step)) return false;
        t -= step;
        converged = std::fabs(step) <= kHitTolerance;
    }
    if (!converged) return false;
    p = {p.x + t * d.x, p.y + t * d.y, p.z + t * d.z};
    const double k = FittedSlopeOverR(m.fit, std::sqrt(p.x * p.x + p.y * p.y));
    Vec3 n{-k * p.x, -k * p.y, 1.0};
    const double length = std::sqrt(Dot(n, n));
    n = {n.x / length, n.y / length, n.z / length};
    const double dn = Dot(d, n);
    d = {d.x - 2.0 * dn * n.x, d.y - 2.0 * dn * n.y, d.z - 2.0 * dn * n.z};
    return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z);
}

}  // namespace

FittedRay TraceFittedRay(const FittedSystem& system, const Vec3& start, const Vec3& direction) {
    FittedRay ray{};
    ray.position[0] = start;
    ray.direction[0] = direction;
    Vec3 p = start, d = direction;
    for (int k = kFirstMirror; k <= kLastMirror; ++k) {
        if (!Reflect(system.mirrors[k], p, d)) return ray;
        ray.position[k] = p;
        ray.direction[k] = d;
    }
    ray.ok = true;
    return ray;
}
