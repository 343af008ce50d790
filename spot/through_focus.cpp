// Through focus. A spot moves linearly with the plane (the spot rule follows a
// straight segment), so the centroid does too and the mean squared radius
// about it is exactly a quadratic in the plane offset. The parabola through the
// smallest sample and its two neighbours therefore has its vertex at the best
// plane itself, to rounding, however coarse the step.
#include "spot/through_focus.h"

#include <cmath>

#include "spot/airy.h"
#include "spot/spot_statistics.h"

namespace {

constexpr double kDepthsEitherSide = 2.0;
constexpr int kStepsEitherSide = 20;

double RmsOnPlane(const RayTable& table, int index, double planeZ) {
    return BundleStatistics(table, index, planeZ, 1.0).rmsRadius;
}

}  // namespace

FocusSweep DefaultFocusSweep(int index) {
    const double n = index == 1 ? WorkingFNumberF1() : WorkingFNumberF2();
    const double halfRange = kDepthsEitherSide * kWavelength * n * n;
    return {halfRange, halfRange / kStepsEitherSide};
}

std::vector<double> SweepOffsets(const FocusSweep& sweep) {
    // The small allowance keeps a range that is a whole number of steps from
    // losing its end planes to rounding of the quotient.
    const int n = static_cast<int>(std::floor(sweep.halfRange / sweep.step * (1.0 + 1e-12)));
    std::vector<double> offsets;
    for (int k = -n; k <= n; ++k) offsets.push_back(k * sweep.step);
    return offsets;
}

ThroughFocusCurve SweepFocus(const RayTable& table, int index, double nominalZ,
                             const FocusSweep& sweep) {
    ThroughFocusCurve curve;
    for (double offset : SweepOffsets(sweep)) {
        const SpotStatistics s = BundleStatistics(table, index, nominalZ + offset, 1.0);
        curve.samples.push_back({offset, s.rmsRadius, s.geometricRadius});
    }
    const int count = static_cast<int>(curve.samples.size());
    int k = 0;
    for (int i = 1; i < count; ++i) {
        if (curve.samples[i].rmsRadius < curve.samples[k].rmsRadius) k = i;
    }
    curve.best = {curve.samples[k].offset, curve.samples[k].rmsRadius, false};
    if (k == 0 || k == count - 1) return curve;

    // Vertex of the parabola through the mean squared radii m(-1), m(0), m(+1).
    const double m0 = curve.samples[k - 1].rmsRadius * curve.samples[k - 1].rmsRadius;
    const double m1 = curve.samples[k].rmsRadius * curve.samples[k].rmsRadius;
    const double m2 = curve.samples[k + 1].rmsRadius * curve.samples[k + 1].rmsRadius;
    const double curvature = m0 - 2.0 * m1 + m2;
    double offset = curve.samples[k].offset;
    if (curvature > 0.0) offset += 0.5 * sweep.step * (m0 - m2) / curvature;
    curve.best = {offset, RmsOnPlane(table, index, nominalZ + offset), true};
    return curve;
}
