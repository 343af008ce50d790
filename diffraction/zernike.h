// Zernike polynomials in Noll's ordering (j = 1 piston, 2 and 3 tilt, 4
// defocus, ...), normalised so that each has an RMS of 1 over the unit disc,
// and their least-squares fit to an OPD map over its lit samples only.
// Over an obscured pupil the polynomials are not orthogonal, so a
// coefficient depends on how many terms are fitted: fit the same number of
// terms when comparing maps.
#pragma once

#include <string>
#include <vector>

#include "diffraction/pupil_grid.h"

// The radial degree n and azimuthal order m of Noll's index j >= 1; m is
// signed: m > 0 a cos(m theta) term, m < 0 a sin(|m| theta) term.
struct ZernikeOrder {
    int n;
    int m;
};
ZernikeOrder NollOrder(int j);

// The conventional name of term j ("defocus", "coma y", ...); terms past the
// named ones read "Z37 (n 10, m 0)".
std::string ZernikeName(int j);

// Z_j at polar point (rho, theta) of the unit disc, theta from the x axis
// towards y.
double ZernikeValue(int j, double rho, double theta);

struct ZernikeFit {
    std::vector<double>
        coefficients;             // coefficients[j - 1] of Z_j, in waves (RMS over the unit disc)
    double residualRmsWaves = 0;  // RMS of the map minus the fit over the lit samples
    int litSamples = 0;           // samples the fit used
};

// The least-squares fit of terms 1..terms (1 to kMaxZernikeTerms) to the lit
// samples of `grid`, the unit disc being the circle of radius halfWidth; every
// lit sample weighs the same (they stand for equal pupil areas). Fewer lit
// samples than terms give all-zero coefficients and litSamples as found.
ZernikeFit FitZernike(const PupilGrid& grid, int terms);

constexpr int kMaxZernikeTerms = 231;  // radial degrees up to 20
