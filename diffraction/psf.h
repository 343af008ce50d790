// The point spread function of a pupil grid by FFT, with zero padding.
//
// Units: the image is in units of lambda N, N = 1 / (2 NA) the working
// f-number of the pupil's full diameter (2 halfWidth), so the unobstructed
// perfect pupil's first dark ring lies at 1.2197. Intensity is normalised to
// the peak of the unaberrated PSF of the same obscured pupil (the same lit
// samples with zero OPD), so the PSF's peak is the Strehl ratio.
//
// Sampling: an n-sample pupil padded to an M x M transform, M = padding * n,
// gives image samples lambda N / padding apart over a periodic field n lambda
// N wide. The intensity is band-limited (cutoff 1 / (lambda N)), so with
// padding >= 2 (at or beyond Nyquist) the samples hold the whole continuous
// image: the energy, the encircled energy (encircled_energy.h) and the MTF do
// not depend on the padding, which only makes the sampled picture finer (4 by
// default, a quarter of lambda N). The peak is refined between samples by
// evaluating the pupil's Fourier sum itself, so the Strehl ratio does not
// depend on where the samples fall either. What does converge with
// refinement is the pupil's own sampling, the staircase of its edge: at 64
// samples the unobstructed first dark ring lies 0.1 to 0.25 % inside 1.2197, the
// encircled energy there is 3e-5 off, the MTF 1e-3 and a small defocus's
// Strehl ratio 3e-4 (tests hold these), all shrinking as n grows. The
// periodic field must also hold the image: an OPD that changes by more than
// half a wave between neighbouring samples (LargestPhaseStep) throws light
// beyond n/2 lambda N, which wraps round into the field; such a map needs a
// finer pupil. Large pupils lower the padding (not below 2) to keep M within
// 4096.
//
// FFTW plans are made once per size, under a mutex, with FFTW_ESTIMATE
// (deterministic) and kept; executing a plan is thread-safe, so any thread
// may call, and gets the same bits.
#pragma once

#include <vector>

#include "diffraction/pupil_grid.h"

struct PsfOptions {
    int padding = 4;  // transform size over pupil samples: image samples per lambda N (2 to 16)
};

constexpr int kMinPsfPadding = 2;
constexpr int kMaxPsfPadding = 16;

struct Psf {
    int size = 0;        // M: the image is M x M samples, 0 when no sample is lit
    double spacing = 0;  // sample spacing, lambda N (1 / padding)
    // M*M row-major, row j at y = (j - M/2) spacing, column i at x alike
    std::vector<double> intensity;
    double strehl = 0;            // the peak intensity, refined between samples
    double peakX = 0, peakY = 0;  // where the peak lies, lambda N
    // the integral of intensity over the image, (lambda N)^2: 4 / (pi (1 - eps^2))
    // for a perfect annulus of ratio eps
    double energy = 0;
};

// The PSF of `grid`; an OPD gradient towards +x moves the image towards +x
// (a tilt of t waves at the rim moves it by 2 t lambda N). Padding outside
// 2..16 is clamped. A grid with no lit sample gives an empty Psf (size 0).
Psf ComputePsf(const PupilGrid& grid, const PsfOptions& options = {});

// The intensity at image point (x, y), lambda N, by the pupil's Fourier sum
// itself (no transform, no sampling), normalised as ComputePsf's. It makes
// the pupil function afresh each call: for a few points, not an image.
double PsfIntensityAt(const PupilGrid& grid, double x, double y);

// The radii (lambda N) of the first `count` dark rings of the perfect
// annular pupil of ratio eps (0 for the open pupil: 1.2197, 2.2331, 3.2383),
// where its amplitude 2 J1(v)/v - eps^2 2 J1(eps v)/(eps v), v = pi r, is 0:
// the rings to mark on a PSF of that pupil. None for eps outside 0..1.
std::vector<double> DarkRingRadii(double obscurationRatio, int count);

// Marechal's estimate of the Strehl ratio from the RMS wavefront error in
// waves: exp(-(2 pi sigma)^2), good for sigma below about 0.1 wave.
double MarechalStrehl(double rmsWaves);

// The image-space cutoff frequency 1 / (lambda N): the MTF's unit frequency,
// in the inverse of lambda's unit (cycles/mm for lambda in mm).
double CutoffFrequency(double wavelength, double fNumber);
