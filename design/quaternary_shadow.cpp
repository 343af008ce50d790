/*
 * Interpolates each fan ray's secondary-to-tertiary leg at the quaternary's plane, then weights
 * the blocked rays by ring area; ProfileFan, Surfaces and SelectedDesign must describe the same
 * model.
 */
#include "design/quaternary_shadow.h"

#include <cmath>

#include "model/records.h"

namespace {

const Stage* FanStages(int i) { return ProfileFan.rings[0][i].stages; }

}  // namespace

double RelayCrossingRadiusAtQuaternary(int i) {
    const double planeZ = Surfaces[4].vertex.z;
    const Vec3& a = FanStages(i)[2].position;
    const Vec3& b = FanStages(i)[3].position;
    // Strictly opposite signs keep t between 0 and 1 and the divisor nonzero; a leg that only
    // touches the plane, or a NaN, gives -1.
    if (!((a.z - planeZ) * (b.z - planeZ) < 0.0)) return -1.0;
    const double t = (planeZ - a.z) / (b.z - a.z);
    return std::fabs(a.y + t * (b.y - a.y));
}

bool ShadowedByQuaternary(int i) {
    if (!(FanStages(i)[0].position.y > Surfaces[2].semiAperture)) return false;
    const double r = RelayCrossingRadiusAtQuaternary(i);
    return r >= 0.0 && r < Surfaces[4].semiAperture;
}

double QuaternaryShadowFraction() {
    const double inner = Surfaces[2].semiAperture;
    const double outer = SelectedDesign.entranceRadius;
    const double annulus = outer * outer - inner * inner;
    if (!(annulus > 0.0)) return 0.0;
    // The fan rays outside the secondary's shadow, from the inside out.
    double shadowed = 0.0;
    double lastHeight = inner;
    double lastShare = -1.0;  // no ray yet
    for (int i = 0; i < ProfileFan.used; ++i) {
        const double h = FanStages(i)[0].position.y;
        if (!(h > inner) || !(h <= outer)) continue;
        const double share = ShadowedByQuaternary(i) ? 1.0 : 0.0;
        const double mean = lastShare < 0.0 ? share : 0.5 * (share + lastShare);
        // Pi is left out here and in annulus, so it cancels. Heights must rise with i, or a ring
        // counts negative. A clear ray at 0.2, then a shadowed one at 0.3, adds 0.5 * (0.09 -
        // 0.04) = 0.025.
        shadowed += mean * (h * h - lastHeight * lastHeight);
        lastHeight = h;
        lastShare = share;
    }
    if (lastShare > 0.0) shadowed += lastShare * (outer * outer - lastHeight * lastHeight);
    return shadowed / annulus;
}
