// The MTF as the pupil's autocorrelation at whole-sample shifts along x and
// along y, normalised by the lit samples (the autocorrelation at zero shift).
#include "diffraction/mtf.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// |sum over the overlap of P(p + shift) conj(P(p))| / lit for shifts k = 0..n
// along one axis (stride 1 for x, n for y); the limit counts the overlap.
// Unlit samples have amplitude 0, so the sums run over the whole grid.
void Autocorrelate(const PupilGrid& grid, bool alongY, std::vector<double>* modulus,
                   std::vector<double>* limit) {
    const int n = grid.samples;
    const size_t count = grid.opdWaves.size();
    std::vector<double> re(count, 0.0), im(count, 0.0), amplitude(count, 0.0);
    double lit = 0.0;
    for (size_t k = 0; k < count; ++k) {
        const double w = grid.opdWaves[k];
        if (!IsLit(w)) continue;
        re[k] = std::cos(2.0 * kPi * w);
        im[k] = std::sin(2.0 * kPi * w);
        amplitude[k] = 1.0;
        lit += 1.0;
    }
    modulus->assign(n + 1, 0.0);
    limit->assign(n + 1, 0.0);
    for (int shift = 0; shift < n; ++shift) {
        double sumRe = 0.0, sumIm = 0.0, overlap = 0.0;
        for (int j = 0; j < (alongY ? n - shift : n); ++j) {
            for (int i = 0; i < (alongY ? n : n - shift); ++i) {
                const size_t a = static_cast<size_t>(j) * n + i;
                const size_t b = alongY ? a + static_cast<size_t>(shift) * n : a + shift;
                // P(b) conj(P(a))
                sumRe += re[b] * re[a] + im[b] * im[a];
                sumIm += im[b] * re[a] - re[b] * im[a];
                overlap += amplitude[b] * amplitude[a];
            }
        }
        (*modulus)[shift] = std::sqrt(sumRe * sumRe + sumIm * sumIm) / lit;
        (*limit)[shift] = overlap / lit;
    }
}

}  // namespace

MtfCurves ComputeMtf(const PupilGrid& grid) {
    MtfCurves curves;
    if (LitSamples(grid) == 0) return curves;
    const int n = grid.samples;
    curves.frequency.resize(n + 1);
    for (int k = 0; k <= n; ++k) curves.frequency[k] = static_cast<double>(k) / n;
    Autocorrelate(grid, true, &curves.tangential, &curves.limitTangential);
    Autocorrelate(grid, false, &curves.sagittal, &curves.limitSagittal);
    return curves;
}
