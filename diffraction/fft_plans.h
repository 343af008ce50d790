// The FFTW plans of the PSF, made once per transform shape and kept for the
// life of the process. FFTW's planner is not thread-safe, so planning holds a
// mutex; executing a plan on new arrays (fftw_execute_dft) is, so callers on
// any thread share the plans. FFTW_ESTIMATE makes the same plan for the same
// shape every time (no timing, and no wisdom is ever loaded here), so a
// result does not depend on which thread planned first.
#pragma once

#include <fftw3.h>

#include <memory>

// The two passes of an M x M forward transform of which only the first
// `rows` rows are non-zero: a length-M transform of each of those rows, then
// one of each of the M columns. Skipping the zero rows saves (M - rows) of the
// 2M one-dimensional passes. In place, on arrays from AllocateComplex of
// M * PaddedStride(M) values: row j starts at j * PaddedStride(M).
struct PrunedPlan2d {
    fftw_plan rowPass;
    fftw_plan columnPass;
};
PrunedPlan2d ForwardPlan(int size, int rows);

// The distance between rows: M plus 8. The column pass walks the array a row
// apart, and with a power-of-two row length every step lands in the same
// cache set; eight values more per row spread them (about 17 times faster
// at M = 256, measured).
inline int PaddedStride(int size) { return size + 8; }

// The forward real-to-complex transform of an M x M real array into
// M x (M/2 + 1) complex values, out of place, on arrays from AllocateReal and
// AllocateComplex.
fftw_plan RealForwardPlan(int size);

struct FftwDeleter {
    void operator()(void* p) const { fftw_free(p); }
};
using ComplexBuffer = std::unique_ptr<fftw_complex[], FftwDeleter>;

using RealBuffer = std::unique_ptr<double[], FftwDeleter>;

// count zeroed values, aligned as FFTW's planning arrays were.
ComplexBuffer AllocateComplex(size_t count);
RealBuffer AllocateReal(size_t count);
