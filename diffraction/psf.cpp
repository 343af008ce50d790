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

// A sample's position across the pupil over its diameter, (k - (n - 1)/2) / n:
// the phase of sample k at image coordinate x (in λN) is -2 pi c_k x.
double SamplePosition(int k, int n) { return (k - 0.5 * (n - 1)) / n; }

// |sum_k P_k exp(-2 pi i (c_i x + c_j y))|^2 / lit^2 with c the sample's
// position over the pupil's diameter (SamplePosition): the continuous
// image whose samples the FFT gives. Separable: the inner sum runs along
// each row with one phase factor per column.
double FourierSumIntensity(const PupilField& field, double x, double y) {
    const int n = field.samples;
    std::vector<double> cosX(n), sinX(n);
    for (int i = 0; i < n; ++i) {
        const double c = SamplePosition(i, n);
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
        const double c = SamplePosition(j, n);
        const double cosY = std::cos(-2.0 * kPi * c * y);
        const double sinY = std::sin(-2.0 * kPi * c * y);
        sumRe += rowRe * cosY - rowIm * sinY;
        sumIm += rowRe * sinY + rowIm * cosY;
    }
    const double lit = field.lit;
    return (sumRe * sumRe + sumIm * sumIm) / (lit * lit);
}

// The Fourier sum at the 3 x 3 points (x + (a - 1) h, y + (b - 1) h),
// values[b][a], in one pass over the pupil: each row's three partial sums
// serve three rows of the stencil, so the nine cost about three points.
void FourierSumStencil(const PupilField& field, double x, double y, double h, double values[3][3]) {
    const int n = field.samples;
    std::vector<double> cosX(3 * n), sinX(3 * n);
    for (int a = 0; a < 3; ++a) {
        for (int i = 0; i < n; ++i) {
            const double c = SamplePosition(i, n);
            cosX[a * n + i] = std::cos(-2.0 * kPi * c * (x + (a - 1) * h));
            sinX[a * n + i] = std::sin(-2.0 * kPi * c * (x + (a - 1) * h));
        }
    }
    double sumRe[3][3] = {}, sumIm[3][3] = {};
    for (int j = 0; j < n; ++j) {
        const double* re = &field.re[static_cast<size_t>(j) * n];
        const double* im = &field.im[static_cast<size_t>(j) * n];
        double rowRe[3] = {}, rowIm[3] = {};
        for (int a = 0; a < 3; ++a) {
            const double* cx = &cosX[a * n];
            const double* sx = &sinX[a * n];
            for (int i = 0; i < n; ++i) {
                rowRe[a] += re[i] * cx[i] - im[i] * sx[i];
                rowIm[a] += re[i] * sx[i] + im[i] * cx[i];
            }
        }
        const double c = SamplePosition(j, n);
        for (int b = 0; b < 3; ++b) {
            const double cosY = std::cos(-2.0 * kPi * c * (y + (b - 1) * h));
            const double sinY = std::sin(-2.0 * kPi * c * (y + (b - 1) * h));
            for (int a = 0; a < 3; ++a) {
                sumRe[b][a] += rowRe[a] * cosY - rowIm[a] * sinY;
                sumIm[b][a] += rowRe[a] * sinY + rowIm[a] * cosY;
            }
        }
    }
    const double lit = field.lit;
    for (int b = 0; b < 3; ++b) {
        for (int a = 0; a < 3; ++a) {
            values[b][a] = (sumRe[b][a] * sumRe[b][a] + sumIm[b][a] * sumIm[b][a]) / (lit * lit);
        }
    }
}

// Newton's method on the intensity from the brightest sample: a 3 x 3
// stencil gives the gradient and the Hessian, the quadratic's top is the
// next point, the stencil shrinks eightfold a step. A point is taken only
// when it is brighter (the stencil's own points included), so the peak
// never falls below the brightest sample; the intensity's central lobe is
// about 1 lambda N wide, so from within half a sample of its top the steps
// converge to it in a few iterations.
void RefinePeak(const PupilField& field, Psf* psf, double x, double y) {
    double best = FourierSumIntensity(field, x, y);
    double h = 0.25 * psf->spacing;
    for (int iteration = 0; iteration < 6; ++iteration, h *= 0.125) {
        double v[3][3];
        FourierSumStencil(field, x, y, h, v);
        const double fx = (v[1][2] - v[1][0]) / (2.0 * h);
        const double fy = (v[2][1] - v[0][1]) / (2.0 * h);
        const double fxx = (v[1][2] - 2.0 * v[1][1] + v[1][0]) / (h * h);
        const double fyy = (v[2][1] - 2.0 * v[1][1] + v[0][1]) / (h * h);
        const double fxy = (v[2][2] - v[2][0] - v[0][2] + v[0][0]) / (4.0 * h * h);
        double nextX = x, nextY = y, next = best;
        for (int b = 0; b < 3; ++b) {
            for (int a = 0; a < 3; ++a) {
                if (v[b][a] > next) {
                    next = v[b][a];
                    nextX = x + (a - 1) * h;
                    nextY = y + (b - 1) * h;
                }
            }
        }
        const double det = fxx * fyy - fxy * fxy;
        if (fxx < 0.0 && det > 0.0) {  // a maximum's Hessian: negative definite
            const double dx = std::clamp(-(fyy * fx - fxy * fy) / det, -psf->spacing, psf->spacing);
            const double dy = std::clamp(-(fxx * fy - fxy * fx) / det, -psf->spacing, psf->spacing);
            const double top = FourierSumIntensity(field, x + dx, y + dy);
            if (top > next) {
                next = top;
                nextX = x + dx;
                nextY = y + dy;
            }
        }
        const bool settled =
            std::abs(nextX - x) < 1e-9 * psf->spacing && std::abs(nextY - y) < 1e-9 * psf->spacing;
        x = nextX;
        y = nextY;
        best = next;
        if (settled) break;  // Newton's steps have converged (at once on a symmetric peak)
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
    const int half = size / 2;
    for (int j = 0; j < size; ++j) {
        const fftw_complex* in = &buffer[static_cast<size_t>(j) * stride];
        double* out = &psf.intensity[static_cast<size_t>((j + half) % size) * size];
        // column i goes to (i + half) mod M: two runs without the modulo
        for (int i = 0; i < size - half; ++i) {
            out[i + half] = (in[i][0] * in[i][0] + in[i][1] * in[i][1]) * norm;
        }
        for (int i = size - half; i < size; ++i) {
            out[i - (size - half)] = (in[i][0] * in[i][0] + in[i][1] * in[i][1]) * norm;
        }
    }
    size_t brightest = 0;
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
