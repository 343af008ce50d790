// Encircled energy from the sampled PSF and from weighted spots.
#include "diffraction/encircled_energy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <tuple>

#include "diffraction/fft_plans.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

void SetFractionRadii(EncircledEnergy* curve) {
    curve->r50 = RadiusHolding(*curve, 0.5);
    curve->r80 = RadiusHolding(*curve, 0.8);
}

}  // namespace

double FractionWithin(const EncircledEnergy& curve, double radius) {
    if (curve.radius.empty() || radius < curve.radius.front()) return 0.0;
    for (size_t k = 1; k < curve.radius.size(); ++k) {
        if (curve.radius[k] < radius) continue;
        const double r0 = curve.radius[k - 1], r1 = curve.radius[k];
        const double f0 = curve.fraction[k - 1], f1 = curve.fraction[k];
        return f0 + (f1 - f0) * (radius - r0) / (r1 - r0);
    }
    return curve.fraction.back();
}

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

namespace {

// The disc's Fourier transform: the integral of exp(2 pi i nu . x) over
// |x| <= r, r J1(2 pi r nu) / nu, pi r^2 at nu = 0.
double DiscTransform(double r, double nu) {
    if (nu == 0.0) return kPi * r * r;
    return r * std::cyl_bessel_j(1.0, 2.0 * kPi * r * nu) / nu;
}

constexpr int kNodesPerStep = 4;  // radial frequency nodes per step 1 / period

// The made tables, D(r_m, nu_b) for the curve's radii r_m = m step and the
// nodes nu_b = b / (4 period), row m after row m - 1: the same for every PSF
// of one pupil sampling, so each is made once and shared read-only. A table
// is a few megabytes, and a viewer that follows the user's design changes
// meets new keys as each focus's reach changes, so only the most recently
// used few are kept; a forgotten one is made again to the same bits.
constexpr std::size_t kKeptTables = 16;
struct MadeTable {
    std::shared_ptr<const std::vector<double>> values;
    unsigned long long lastUse;
};
using DiscTables = std::map<EnergyTableKey, MadeTable>;
std::mutex tableMutex;
unsigned long long tableUses = 0;  // under tableMutex
DiscTables& MadeTables() {
    static auto* tables = new DiscTables();
    return *tables;
}

// With tableMutex held.
void ForgetLeastRecentTables() {
    DiscTables& tables = MadeTables();
    while (tables.size() > kKeptTables) {
        auto oldest = tables.begin();
        for (auto t = tables.begin(); t != tables.end(); ++t)
            if (t->second.lastUse < oldest->second.lastUse) oldest = t;
        tables.erase(oldest);
    }
}

// With tableMutex held: the table of `key` if it is made, marked as used now.
std::shared_ptr<const std::vector<double>> UseMadeTable(const EnergyTableKey& key) {
    auto found = MadeTables().find(key);
    if (found == MadeTables().end()) return nullptr;
    found->second.lastUse = ++tableUses;
    return found->second.values;
}

// With tableMutex held: keeps `values` as the table of `key` unless one is
// made already, and returns the kept one.
std::shared_ptr<const std::vector<double>> KeepTable(
    const EnergyTableKey& key, std::shared_ptr<const std::vector<double>> values) {
    if (auto made = UseMadeTable(key)) return made;
    MadeTables().emplace(key, MadeTable{values, ++tableUses});
    ForgetLeastRecentTables();
    return values;
}

void FillTableRow(const EnergyTableKey& key, int m, double* row) {
    for (int b = 0; b < key.nodes; ++b) {
        const double nu = static_cast<double>(b) / (kNodesPerStep * key.period);
        row[b] = DiscTransform(m * key.step, nu);
    }
}

std::shared_ptr<const std::vector<double>> DiscTable(const EnergyTableKey& key) {
    {
        std::lock_guard<std::mutex> lock(tableMutex);
        if (auto made = UseMadeTable(key)) return made;
    }
    // Made outside the lock, so that curves whose tables exist go on; two
    // curves that both miss one make the same bits, and the first kept wins.
    auto table = std::make_shared<std::vector<double>>(static_cast<size_t>(key.radii) * key.nodes);
    for (int m = 0; m < key.radii; ++m) {
        FillTableRow(key, m, &(*table)[static_cast<size_t>(m) * key.nodes]);
    }
    std::lock_guard<std::mutex> lock(tableMutex);
    return KeepTable(key, table);
}

}  // namespace

std::size_t KeptEnergyTables() {
    std::lock_guard<std::mutex> lock(tableMutex);
    return MadeTables().size();
}

bool EnergyTableKey::operator<(const EnergyTableKey& other) const {
    return std::tie(period, radii, step) < std::tie(other.period, other.radii, other.step);
}

EnergyTableKey DiffractionEnergyTable(const Psf& psf, const DiffractionEnergyOptions& options) {
    EnergyTableKey key;
    if (psf.size == 0 || !(options.step > 0.0)) return key;
    // The transform's image repeats n lambda N apart, n the pupil's samples.
    key.period = static_cast<int>(std::lround(psf.size * psf.spacing));
    const double maxRadius = std::min(options.maxRadius, 0.5 * key.period - psf.spacing);
    key.radii = std::max(1, static_cast<int>(std::floor(maxRadius / options.step)) + 1);
    key.step = options.step;
    // c_k = 0 from |k_x| or |k_y| = n on: the terms reach n sqrt 2 frequency steps
    key.nodes = static_cast<int>(std::ceil(kNodesPerStep * key.period * std::sqrt(2.0))) + 2;
    return key;
}

EnergyTableWork::EnergyTableWork(const std::vector<EnergyTableKey>& keys) {
    std::lock_guard<std::mutex> lock(tableMutex);
    for (const EnergyTableKey& key : keys) {
        if (key.radii == 0 || UseMadeTable(key)) continue;
        bool planned = false;
        for (const Table& t : tables_) planned = planned || !(t.key < key || key < t.key);
        if (planned) continue;
        tables_.push_back({key, std::vector<double>(static_cast<size_t>(key.radii) * key.nodes)});
        for (int m = 0; m < key.radii; ++m) rows_.push_back({tables_.size() - 1, m});
    }
}

void EnergyTableWork::FillRow(int row) {
    Table& t = tables_[rows_[row].table];
    FillTableRow(t.key, rows_[row].m, &t.values[static_cast<size_t>(rows_[row].m) * t.key.nodes]);
}

void EnergyTableWork::Publish() {
    std::lock_guard<std::mutex> lock(tableMutex);
    for (Table& t : tables_) {
        KeepTable(t.key, std::make_shared<const std::vector<double>>(std::move(t.values)));
    }
    tables_.clear();
    rows_.clear();
}

EncircledEnergy DiffractionEncircledEnergy(const Psf& psf,
                                           const DiffractionEnergyOptions& options) {
    EncircledEnergy curve;
    if (psf.size == 0 || !(options.step > 0.0)) return curve;
    const int size = psf.size;
    const EnergyTableKey key = DiffractionEnergyTable(psf, options);
    const int period = key.period, radii = key.radii, nodes = key.nodes;
    curve.radius.resize(radii);
    for (int m = 0; m < radii; ++m) curve.radius[m] = m * options.step;

    // The intensity is band-limited (frequencies below 1 / (lambda N), index
    // n of the period) and sampled at least twice as finely, so its samples
    // give its Fourier series exactly: I(x) = sum_k c_k exp(2 pi i k . x /
    // period). The energy in a circle is then the series against the disc's
    // transform, with no sampling error from the image:
    // EE(r) = sum_k c_k exp(2 pi i k . c / period) D(r, |k| / period).
    // D depends on |k| only, so the terms are first gathered on radial nodes
    // a quarter of a frequency step apart (each split linearly between its
    // two nodes), and the curve is a table of D against the gathered terms.
    RealBuffer image = AllocateReal(static_cast<size_t>(size) * size);
    std::copy(psf.intensity.begin(), psf.intensity.end(), image.get());
    const int halfColumns = size / 2 + 1;
    ComplexBuffer series = AllocateComplex(static_cast<size_t>(size) * halfColumns);
    fftw_execute_dft_r2c(RealForwardPlan(size), image.get(), series.get());

    // exp(2 pi i k (c / period + (M/2) / M)) per axis: the centre, and the
    // image's origin at sample M/2 rather than 0.
    const int band = period;  // c_k = 0 from |k_x| or |k_y| = n on
    auto phases = [&](double centre, std::vector<double>* re, std::vector<double>* im) {
        re->resize(2 * band);
        im->resize(2 * band);
        for (int k = -band + 1; k < band; ++k) {
            const double theta =
                2.0 * kPi * k * (centre / period + static_cast<double>(size / 2) / size);
            (*re)[k + band] = std::cos(theta);
            (*im)[k + band] = std::sin(theta);
        }
    };
    std::vector<double> reX, imX, reY, imY;
    phases(options.centreX, &reX, &imX);
    phases(options.centreY, &reY, &imY);

    std::vector<double> gathered(nodes, 0.0);
    const double sampleCount = static_cast<double>(size) * size;
    for (int ky = -band + 1; ky < band; ++ky) {
        const int row = (ky + size) % size;
        for (int kx = 0; kx < band; ++kx) {
            const fftw_complex& v = series[static_cast<size_t>(row) * halfColumns + kx];
            const double pr = reX[kx + band] * reY[ky + band] - imX[kx + band] * imY[ky + band];
            const double pi = reX[kx + band] * imY[ky + band] + imX[kx + band] * reY[ky + band];
            double term = (v[0] * pr - v[1] * pi) / sampleCount;
            if (kx > 0) term *= 2.0;  // k and -k, the conjugate half r2c leaves out
            const double node = kNodesPerStep * std::sqrt(static_cast<double>(kx * kx + ky * ky));
            const int below = static_cast<int>(node);
            const double above = node - below;
            gathered[below] += term * (1.0 - above);
            gathered[below + 1] += term * above;
        }
    }
    // c_0 is the mean intensity: the whole energy is c_0 period^2.
    const double energy = gathered[0] * period * period;
    const std::shared_ptr<const std::vector<double>> table = DiscTable(key);
    curve.fraction.resize(radii);
    for (int m = 0; m < radii; ++m) {
        const double* d = &(*table)[static_cast<size_t>(m) * nodes];
        double held = 0.0;
        for (int b = 0; b < nodes; ++b) held += gathered[b] * d[b];
        curve.fraction[m] = held / energy;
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
