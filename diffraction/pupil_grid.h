// The pupil as the diffraction code sees it: an n x n grid of optical path
// differences over a square [-halfWidth, halfWidth]^2 on the entrance plane,
// NaN where no light passes (outside the aperture, in a shadow, blocked).
// The layout is the analysis's dense pupil: row-major, row j at
// y = -halfWidth + (j + 0.5) * 2 halfWidth / n, column i at x alike, so the
// aperture's full diameter 2 halfWidth spans the n samples exactly.
#pragma once

#include <vector>

struct PupilGrid {
    int samples = 0;               // n: samples a side
    double halfWidth = 1.0;        // half the grid's side, the aperture radius (any length unit)
    std::vector<double> opdWaves;  // n*n row-major, OPD in waves, NaN where no light
};

// The lit annulus obscurationRatio <= r / halfWidth <= 1 with zero OPD,
// halfWidth 1: the perfect pupil of the analytic cases and the references.
// A sample is lit when its centre lies in the annulus (edges included).
PupilGrid CircularPupil(int samples, double obscurationRatio);

// The centre of column i (x) or row j (y) of the grid, in the grid's unit.
double PupilCoordinate(const PupilGrid& grid, int index);

// True where light passes: the OPD is a number.
inline bool IsLit(double opdWaves) { return opdWaves == opdWaves; }

// The number of lit samples.
int LitSamples(const PupilGrid& grid);

// The largest OPD difference between neighbouring lit samples (along x or
// y), in waves. Below half a wave the pupil's phase is sampled finely enough
// for its PSF: the image then fits in the transform's periodic field (n
// lambda N wide); above it, the light of steep OPD slopes wraps around into
// the field, and the pupil needs more samples.
double LargestPhaseStep(const PupilGrid& grid);
