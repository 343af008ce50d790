// Added angles go along the widest bundle's azimuth: a field curve is a cut
// through the field along one direction, the one the outermost bundle shows.
#include "analysis/field_samples.h"

#include <algorithm>
#include <cmath>

// Builds the list of field angles in two stages: the bundles with a non-negative index are copied
// first, then evenly spaced angles up to the widest of them are added with bundle -1. With 3 extra
// and a widest angle of 1 degree these are 0.25, 0.5 and 0.75. Nothing is added when no bundle is
// off axis. ByFieldAngle sorts such a list separately.
std::vector<FieldSample> FieldSamples(const std::vector<SpotBundle>& bundles, int extra) {
    std::vector<FieldSample> samples;
    const FieldSample* widest = nullptr;
    for (const SpotBundle& b : bundles) {
        if (b.bundle < 0) continue;
        samples.push_back({b.thetaDegrees, b.azimuth, b.bundle});
    }
    for (const FieldSample& s : samples) {
        if (!widest || s.thetaDegrees > widest->thetaDegrees) widest = &s;
    }
    if (!widest || !(widest->thetaDegrees > 0.0)) return samples;
    // Copied out because push_back below may reallocate samples and leave widest dangling.
    const double largest = widest->thetaDegrees, azimuth = widest->azimuth;
    const size_t bundleCount = samples.size();
    for (int k = 1; k <= extra; ++k) {
        const double theta = largest * k / (extra + 1);
        const bool known =
            std::any_of(samples.begin(), samples.begin() + bundleCount, [&](const FieldSample& s) {
                // The azimuth must match too: the same angle in another direction is a different
                // field point.
                return std::fabs(s.thetaDegrees - theta) <= 1e-12 * largest && s.azimuth == azimuth;
            });
        if (!known) samples.push_back({theta, azimuth, -1});
    }
    return samples;
}

std::vector<FieldSample> ByFieldAngle(std::vector<FieldSample> samples) {
    std::stable_sort(samples.begin(), samples.end(),
                     [](const FieldSample& a, const FieldSample& b) {
                         if (a.thetaDegrees != b.thetaDegrees)
                             return a.thetaDegrees < b.thetaDegrees;
                         return a.bundle >= 0 && b.bundle < 0;
                     });
    return samples;
}
