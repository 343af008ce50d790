// Building and tracing the field bundles. Mirror 1 is the aperture stop of
// every field: a field ray starts on its template's primary hit, moved back
// along the field direction by the hit's axial distance from the entrance.
#include "model/field_bundles.h"

#include <cmath>

#include "model/ray_tables.h"
#include "model/skew_tracer.h"
#include "model/trace_log.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = 0.017453292519943295;

// Off-axis angles of the five field sets of the ring pattern, in degrees:
// 0, 0.5, 1, 1.5 and 2 arcminutes.
constexpr double kRingFieldAngles[kFieldBundleCount] = {0.0, 1.0 / 120, 1.0 / 60, 0.025, 1.0 / 30};

void BuildFieldRay(const RayRecord& templateRay, const Vec3& d, RayRecord& ray) {
    const Vec3& hit = templateRay.stages[1].position;
    ray.status = 1;
    ray.stages[0].position = {hit.x - hit.z * d.x, hit.y - hit.z * d.y, hit.z * (1 - d.z)};
    ray.stages[0].direction = d;
}

void TraceFieldSet(int c, const RayTable& display, RayTable& field, const Vec3& d) {
    for (int r = 0; r < field.count; ++r) {
        for (int j = 0; j < field.used; ++j) {
            RayRecord& ray = field.rings[r][j];
            BuildFieldRay(display.rings[r][j], d, ray);
            Trace.bundle = c;
            Trace.ring = r;
            Trace.ray = j;
            TraceSkewRay(&ray, 0, 5);
        }
    }
}

}  // namespace

Vec3 FieldDirection(double thetaDegrees, double azimuth) {
    const double cosTheta = std::cos(thetaDegrees * kDegToRad);
    // NOTE: not sin(theta): the cancellation in 1 - cos^2 is part of the design.
    const double sinTheta = std::sqrt(1 - cosTheta * cosTheta);
    return {sinTheta * std::cos(azimuth), sinTheta * std::sin(azimuth), cosTheta};
}

FieldSpec FieldOfBundle(int c) {
    const double diagonal = kPi * (-0.25);
    if (BundlePattern == 3) {
        double azimuth = -0.4 * kPi;
        for (int set = 0; set <= c; ++set) azimuth = azimuth + 0.4 * kPi;
        return {1.0 / 60, azimuth};
    }
    if (BundlePattern == 1) return {1.0 / 30, diagonal};
    return {kRingFieldAngles[c], diagonal};
}

void TraceFieldBundles() {
    Trace.phase = TracePhase::FieldBundles;
    if (BundlePattern == 1) {
        const FieldSpec field = FieldOfBundle(0);
        TraceFieldSet(0, SingleRay, FieldBundlePattern1,
                      FieldDirection(field.thetaDegrees, field.azimuth));
    } else if (BundlePattern == 2 || BundlePattern == 3) {
        for (int c = 0; c < kFieldBundleCount; ++c) {
            const FieldSpec field = FieldOfBundle(c);
            TraceFieldSet(c, *ActiveDisplayBundle(), *ActiveFieldBundle(c),
                          FieldDirection(field.thetaDegrees, field.azimuth));
        }
    }
    Trace.phase = TracePhase::Other;
    Trace.bundle = Trace.ring = Trace.ray = Trace.surface = -1;
}
