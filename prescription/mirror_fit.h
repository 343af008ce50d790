// A mirror's sag table fitted by a conic of revolution plus even polynomial
// terms, the form every lens-design program takes:
//   z(r) = c r^2 / (1 + sqrt(1 - (1 + K) c^2 r^2)) + A4 r^4 + A6 r^6 + ... + An r^n
// with c the vertex curvature (1 / radius) and K the conic constant. Lengths
// in R; An in R^(1 - n).
#pragma once

#include <vector>

#include "prescription/sag_table.h"

// The highest even power of the polynomial: 2 fits the conic alone.
constexpr int kLowestFitOrder = 2;
constexpr int kHighestFitOrder = 16;
constexpr int kDefaultFitOrder = 10;

struct MirrorFit {
    int order;                         // highest even power of r
    double curvature;                  // c = 1 / vertex radius (+: centre towards +z)
    double conic;                      // K: 0 sphere, -1 paraboloid
    std::vector<double> coefficients;  // A4, A6, ..., A_order
    // Table sag minus fitted sag over the table's points: the root mean square
    // and the peak to valley (largest minus smallest).
    double residualRms, residualPv;
    // The root mean square over the mirror's area: each point weighted by the
    // annulus it stands for, r dr (the trapezoid rule in r).
    double residualAreaRms;
};

// The conic's sag and its slope over r, dz/dr / r = c / sqrt(1 - (1 + K) c^2 r^2)
// (finite at the axis, where the slope itself is 0). NaN beyond the conic's
// reach, where the root's argument is negative.
double ConicSag(double c, double K, double r);
double FittedSag(const MirrorFit& fit, double r);
double FittedSlopeOverR(const MirrorFit& fit, double r);

// Fits the table in two steps: the conic (c, K) of least squares in sag over
// the whole mirror; then, with that K, the vertex curvature c and A4 .. An
// together, again of least squares in sag (order 2: the conic alone). The
// vertex stays at the table's vertex (no constant term). `order` is even,
// from kLowestFitOrder to kHighestFitOrder.
MirrorFit FitMirror(const SagTable& table, int order);
