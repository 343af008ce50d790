// The PSF by a pruned, zero-padded FFT of the pupil function exp(2 pi i W),
// and the peak refined by the pupil's Fourier sum itself.
#include "diffraction/psf.h"

#include <algorithm>
#include <cmath>

#include "diffraction/fft_plans.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxTransformSize = 4096;  // 4096^2 complex values: 256 MB while it runs

// The pupil function as cos and sin of the phase, 0 where no light passes.
struct PupilField {
    int samples = 0;
    int lit = 0;
    std::vector<double> re, im;
};

PupilField MakePupilField(const PupilGrid& grid) {
    PupilField field;
    field.samples = grid.samples;
    const size_t count = grid.opdWaves.size();
    field.re.assign(count, 0.0);
    field.im.assign(count, 0.0);
    for (size_t k = 0; k < count; ++k) {
        const double w = grid.opdWaves[k];
        if (!IsLit(w)) continue;
        const double phase = 2.0 * kPi * w;
        field.re[k] = std::cos(phase);
        field.im[k] = std::sin(phase);
        ++field.lit;
    }
    return field;
}

// |sum_k P_k exp(-2 pi i (c_i x + c_j y))|^2 / lit^2 with c the sample's
// position over the pupil's diameter (i - (n - 1)/2) / n: the continuous
// image whose samples the FFT gives. Separable: the inner sum runs along
// each row with one phase factor per column.
double FourierSumIntensity(const PupilField& field, double x, double y) {
    const int n = field.samples;
    std::vector<double> cosX(n), sinX(n);
    for (int i = 0; i < n; ++i) {
        const double c = (i - 0.5 * (n - 1)) / n;
        cosX[i] = std::cos(-2.0 * kPi * c * x);
        sinX[i] = std::sin(-2.0 * kPi * c * x);
    }
    double sumRe = 0.0, sumIm = 0.0;
    for (int j = 0; j < n; ++j) {
        const double* re = &field.re[static_cast<size_t>(j) * n];
        const double* im = &field.im[static_cast<size_t>(j) * n];
        double rowRe = 0.0, rowIm = 0.0;
        for (int i = 0; i < n; ++i) {
            rowRe += re[i] * cosX[i] - im[i] * sinX[i];
            rowIm += re[i] * sinX[i] + im[i] * cosX[i];
        }
        const double c = (j - 0.5 * (n - 1)) / n;
        const double cosY = std::cos(-2.0 * kPi * c * y);
        const double sinY = std::sin(-2.0 * kPi * c * y);
        sumRe += rowRe * cosY - rowIm * sinY;
        sumIm += rowRe * sinY + rowIm * cosY;
    }
    const double lit = field.lit;
    return (sumRe * sumRe + sumIm * sumIm) / (lit * lit);
}

// A compass search from the brightest sample: steps of half a sample,
// halved until a 256th, each move to the brightest of the four neighbours.
// The intensity is smooth and its central lobe about 1 lambda N wide, so
// from the brightest sample this climbs to the lobe's top.
void RefinePeak(const PupilField& field, Psf* psf, double x, double y) {
    double best = FourierSumIntensity(field, x, y);
    for (double step = 0.5 * psf->spacing; step > psf->spacing / 256.0; step *= 0.5) {
        bool moved = true;
        while (moved) {
            moved = false;
            const double dx[4] = {step, -step, 0.0, 0.0};
            const double dy[4] = {0.0, 0.0, step, -step};
            for (int d = 0; d < 4; ++d) {
                const double value = FourierSumIntensity(field, x + dx[d], y + dy[d]);
                if (value > best) {
                    best = value;
                    x += dx[d];
                    y += dy[d];
                    moved = true;
                }
            }
        }
    }
    // The top of the parabola through the last three points along each axis
    // puts the peak between the search's lattice points.
    const double h = psf->spacing / 256.0;
    const double west = FourierSumIntensity(field, x - h, y);
    const double east = FourierSumIntensity(field, x + h, y);
    const double south = FourierSumIntensity(field, x, y - h);
    const double north = FourierSumIntensity(field, x, y + h);
    const double curvatureX = west - 2.0 * best + east;
    const double curvatureY = south - 2.0 * best + north;
    const double vx = curvatureX < 0.0 ? x + 0.5 * h * (west - east) / curvatureX : x;
    const double vy = curvatureY < 0.0 ? y + 0.5 * h * (south - north) / curvatureY : y;
    const double top = FourierSumIntensity(field, vx, vy);
    if (top > best) {
        best = top;
        x = vx;
        y = vy;
    }
    psf->strehl = best;
    psf->peakX = x;
    psf->peakY = y;
}

}  // namespace

Psf ComputePsf(const PupilGrid& grid, const PsfOptions& options) {
    Psf psf;
    const PupilField field = MakePupilField(grid);
    if (field.lit == 0) return psf;

    const int n = grid.samples;
    int padding = std::clamp(options.padding, kMinPsfPadding, kMaxPsfPadding);
    while (padding > kMinPsfPadding && padding * n > kMaxTransformSize) --padding;
    const int size = padding * n;
    psf.size = size;
    psf.spacing = 1.0 / padding;

    // The pupil in the first n rows and columns: where it sits in the padded
    // array only multiplies the image by a phase.
    const int stride = PaddedStride(size);
    ComplexBuffer buffer = AllocateComplex(static_cast<size_t>(size) * stride);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(j) * n + i;
            fftw_complex& v = buffer[static_cast<size_t>(j) * stride + i];
            v[0] = field.re[k];
            v[1] = field.im[k];
        }
    }
    const PrunedPlan2d plan = ForwardPlan(size, n);
    fftw_execute_dft(plan.rowPass, buffer.get(), buffer.get());
    fftw_execute_dft(plan.columnPass, buffer.get(), buffer.get());

    // Frequency index k (k >= M/2 standing for k - M) is the image point
    // k / padding lambda N: the half-shift puts the origin at M/2.
    const double lit = field.lit;
    const double norm = 1.0 / (lit * lit);
    psf.intensity.assign(static_cast<size_t>(size) * size, 0.0);
    size_t brightest = 0;
    for (int j = 0; j < size; ++j) {
        const int row = (j + size / 2) % size;
        for (int i = 0; i < size; ++i) {
            const int column = (i + size / 2) % size;
            const fftw_complex& v = buffer[static_cast<size_t>(j) * stride + i];
            const size_t k = static_cast<size_t>(row) * size + column;
            psf.intensity[k] = (v[0] * v[0] + v[1] * v[1]) * norm;
        }
    }
    for (size_t k = 1; k < psf.intensity.size(); ++k) {
        if (psf.intensity[k] > psf.intensity[brightest]) brightest = k;
    }
    // Parseval: the image's sum is M^2 lit / lit^2, times spacing^2.
    psf.energy = static_cast<double>(n) * n / lit;

    const double peakX = (static_cast<int>(brightest % size) - size / 2) * psf.spacing;
    const double peakY = (static_cast<int>(brightest / size) - size / 2) * psf.spacing;
    RefinePeak(field, &psf, peakX, peakY);
    return psf;
}

double PsfIntensityAt(const PupilGrid& grid, double x, double y) {
    const PupilField field = MakePupilField(grid);
    if (field.lit == 0) return 0.0;
    return FourierSumIntensity(field, x, y);
}

std::vector<double> DarkRingRadii(double obscurationRatio, int count) {
    // J1(v) - eps J1(eps v) is the amplitude times v / 2: its sign changes
    // are the rings, found by a scan in steps well below their spacing (about
    // pi in v), then bisection.
    const double eps = obscurationRatio;
    auto amplitude = [eps](double v) {
        return std::cyl_bessel_j(1.0, v) -
               (eps > 0.0 ? eps * std::cyl_bessel_j(1.0, eps * v) : 0.0);
    };
    std::vector<double> radii;
    if (!(eps >= 0.0 && eps < 1.0)) return radii;  // no light, no rings
    double a = 0.5, fa = amplitude(a);
    while (static_cast<int>(radii.size()) < count) {
        const double b = a + 0.05, fb = amplitude(b);
        if ((fa < 0.0) != (fb < 0.0)) {
            double lo = a, hi = b, flo = fa;
            for (int it = 0; it < 60; ++it) {
                const double mid = 0.5 * (lo + hi), fmid = amplitude(mid);
                if ((fmid < 0.0) == (flo < 0.0)) {
                    lo = mid;
                    flo = fmid;
                } else {
                    hi = mid;
                }
            }
            radii.push_back(0.5 * (lo + hi) / kPi);
        }
        a = b;
        fa = fb;
    }
    return radii;
}

double MarechalStrehl(double rmsWaves) {
    const double phase = 2.0 * kPi * rmsWaves;
    return std::exp(-(phase * phase));
}

double CutoffFrequency(double wavelength, double fNumber) { return 1.0 / (wavelength * fNumber); }
