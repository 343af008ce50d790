// Generating the display bundle. Angles and radii are running sums, so the
// outer ring lands a few units in the last place below the aperture radius.
#include "model/display_bundle.h"

#include <cmath>

#include "model/constants.h"
#include "model/ray_tracer.h"
#include "model/records.h"
#include "model/trace_log.h"

namespace {

// AllocateRays leaves every stage NaN, so the start point and direction must be written before
// TraceRay reads them.
void StartAndTrace(RayRecord& ray, double x, double y, int fanIndex) {
    ray.status = 1;
    ray.stages[0].position = {x, y, 0};
    ray.stages[0].direction = {0, 0, 1};
    TraceRay(&ray, kEntranceStage, kFinalFocusStage, fanIndex, kLookupMode);
}

// Needs at least two rings, since the spacing divides by rings - 1. With 7 rings and 16 rays, dRho
// is a / 6 and dPhi 22.5 degrees.
void BuildConcentricRings(const RayTable& table, double a) {
    const int rings = table.count;
    const int raysPerRing = table.used;
    const double dPhi = (360.0 / raysPerRing) * kDegToRad;
    const double dRho = a / (rings - 1);
    // One step below zero, so the first addition gives exactly 0: ring 0 is 16 coincident rays on
    // the axis.
    double rho = -dRho;
    for (int r = 0; r < rings; ++r) {
        rho = rho + dRho;
        double phi = -dPhi;
        for (int j = 0; j < raysPerRing; ++j) {
            phi = phi + dPhi;
            StartAndTrace(table.rings[r][j], rho * std::cos(phi), rho * std::sin(phi), j);
        }
    }
}

void BuildCrossedDiameters(const RayTable& table, double a) {
    const int diameters = table.count;
    const int raysPerDiameter = table.used;
    // Half a turn is enough because h runs from -a to a: two diameters lie at 0 and 90 degrees.
    const double dTheta = (180.0 / diameters) * kDegToRad;
    const double dH = 2 * a / (raysPerDiameter - 1);
    double theta = -dTheta;
    double h = -a - dH;  // one running height, never reset between diameters
    for (int d = 0; d < diameters; ++d) {
        theta = theta + dTheta;
        const double cosTheta = std::cos(theta);
        const double sinTheta = std::sin(theta);
        for (int i = 0; i < raysPerDiameter; ++i) {
            h = h + dH;
            // The ends and the middle are set exactly, which discards the rounding gathered in h;
            // with 21 rays the middle is index 10.
            if (i == 0) {
                h = -a;
            } else if (i == raysPerDiameter - 1) {
                h = a;
            } else if (i == raysPerDiameter / 2) {
                h = 0;
            }
            StartAndTrace(table.rings[d][i], h * cosTheta, h * sinTheta, i);
        }
    }
}

}  // namespace

void BuildDisplayBundle() {
    Trace.phase = TracePhase::DisplayBundle;
    // Traced for every pattern: the field bundles later use this record as their work ray.
    StartAndTrace(SingleRay.rings[0][0], 0, 0.2, 0);
    const double a = Surfaces[1].semiAperture;
    if (BundlePattern == 2) BuildConcentricRings(DisplayBundlePattern2, a);
    if (BundlePattern == 3) BuildCrossedDiameters(DisplayBundlePattern3, a);
    Trace.phase = TracePhase::Other;
}
