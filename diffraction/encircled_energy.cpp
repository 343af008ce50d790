// Encircled energy from the sampled PSF and from weighted spots.
#include "diffraction/encircled_energy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

void SetFractionRadii(EncircledEnergy* curve) {
    curve->r50 = RadiusHolding(*curve, 0.5);
    curve->r80 = RadiusHolding(*curve, 0.8);
}

}  // namespace

double RadiusHolding(const EncircledEnergy& curve, double fraction) {
    for (size_t k = 0; k < curve.fraction.size(); ++k) {
        if (curve.fraction[k] < fraction) continue;
        if (k == 0) return curve.radius[0];
        const double f0 = curve.fraction[k - 1], f1 = curve.fraction[k];
        const double r0 = curve.radius[k - 1], r1 = curve.radius[k];
        return r0 + (r1 - r0) * (fraction - f0) / (f1 - f0);
    }
    return kNaN;
}

EncircledEnergy DiffractionEncircledEnergy(const Psf& psf,
                                           const DiffractionEnergyOptions& options) {
    EncircledEnergy curve;
    if (psf.size == 0 || !(options.step > 0.0)) return curve;
    const int size = psf.size;
    const double s = psf.spacing;
    const double halfField = 0.5 * size * s;
    const double maxRadius = std::min(options.maxRadius, halfField - s);
    const int radii = static_cast<int>(std::floor(maxRadius / options.step)) + 1;
    curve.radius.resize(radii);
    for (int m = 0; m < radii; ++m) curve.radius[m] = m * options.step;

    // A sample at distance rho, as a square of side s, is taken as inside
    // the circle of radius r by the share (r - rho) / s + 1/2, clamped to
    // 0..1: exact for the square's straight edge facing the circle, and so
    // first-order right as the circle cuts it (and never more than the
    // circle's area, for the circles smaller than a sample). Whole samples go into `whole`
    // from the first radius that holds them, summed once at the end.
    std::vector<double> partial(radii, 0.0), whole(radii, 0.0);
    const double cellArea = s * s;
    const int reach = static_cast<int>(std::ceil(maxRadius / s)) + 2;
    const int ci = size / 2 + static_cast<int>(std::lround(options.centreX / s));
    const int cj = size / 2 + static_cast<int>(std::lround(options.centreY / s));
    for (int j = std::max(0, cj - reach); j <= std::min(size - 1, cj + reach); ++j) {
        const double dy = (j - size / 2) * s - options.centreY;
        for (int i = std::max(0, ci - reach); i <= std::min(size - 1, ci + reach); ++i) {
            const double dx = (i - size / 2) * s - options.centreX;
            const double rho = std::sqrt(dx * dx + dy * dy);
            const double energy = psf.intensity[static_cast<size_t>(j) * size + i] * cellArea;
            const double inner = rho - 0.5 * s;  // radii below hold none of it
            const double outer = rho + 0.5 * s;  // radii from here hold all of it
            const int first = std::max(0, static_cast<int>(std::ceil(inner / options.step)));
            const int full = static_cast<int>(std::ceil(outer / options.step));
            for (int m = first; m < std::min(full, radii); ++m) {
                // never more than the circle's own area, so EE(0) = 0
                const double r = curve.radius[m];
                const double share = std::min((r - inner) / s, kPi * r * r / cellArea);
                partial[m] += energy * share;
            }
            if (full < radii) whole[full] += energy;
        }
    }
    curve.fraction.resize(radii);
    double held = 0.0;
    for (int m = 0; m < radii; ++m) {
        held += whole[m];
        curve.fraction[m] = (held + partial[m]) / psf.energy;
    }
    SetFractionRadii(&curve);
    return curve;
}

EncircledEnergy GeometricEncircledEnergy(const std::vector<double>& x, const std::vector<double>& y,
                                         const std::vector<double>& weight, double centreX,
                                         double centreY) {
    struct Spot {
        double radius, weight;
    };
    std::vector<Spot> spots;
    const size_t count = std::min(x.size(), y.size());
    for (size_t k = 0; k < count; ++k) {
        if (std::isnan(x[k]) || std::isnan(y[k])) continue;
        const double w = weight.empty() ? 1.0 : weight[k];
        spots.push_back({std::hypot(x[k] - centreX, y[k] - centreY), w});
    }
    // stable, so spots at one distance keep their order and the sums their bits
    std::stable_sort(spots.begin(), spots.end(),
                     [](const Spot& a, const Spot& b) { return a.radius < b.radius; });
    double total = 0.0;
    for (const Spot& spot : spots) total += spot.weight;

    EncircledEnergy curve;
    curve.r50 = kNaN;
    curve.r80 = kNaN;
    if (spots.empty() || !(total > 0.0)) return curve;
    double held = 0.0;
    for (const Spot& spot : spots) {
        held += spot.weight;
        curve.radius.push_back(spot.radius);
        curve.fraction.push_back(held / total);
        if (std::isnan(curve.r50) && held / total >= 0.5) curve.r50 = spot.radius;
        if (std::isnan(curve.r80) && held / total >= 0.8) curve.r80 = spot.radius;
    }
    return curve;
}
