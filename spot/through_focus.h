// Through-focus analysis of one bundle at one focus: the RMS and geometric
// radius on a row of planes about the nominal plane, and the plane of smallest
// RMS radius refined between the samples.
#pragma once

#include <vector>

#include "model/records.h"

// Planes nominal + k * step for k = -n .. n, n = the number of whole steps in
// halfRange. Lengths in model units.
struct FocusSweep {
    double halfRange;
    double step;
};

// The default sweep of focus `index` (1 F1, 2 F2): the diffraction depth of
// focus, 2 lambda N^2 (with 1.22 lambda = 3.05e-6) either side of the nominal
// plane, in 40 steps; it holds the best planes of every field of the design.
FocusSweep DefaultFocusSweep(int index);

struct ThroughFocusSample {
    double offset;           // plane - nominal plane
    double rmsRadius;        // about the centroid on that plane
    double geometricRadius;  // largest distance from the centroid
};

struct BestFocus {
    double offset;     // refined plane of smallest RMS radius, from the nominal plane
    double rmsRadius;  // the RMS radius on that plane
    bool bracketed;    // false when the smallest sample is an end of the sweep (offset
                       // is then that end: the minimum lies outside the range)
};

// No samples when the bundle has no spot on the nominal plane (it lost every
// ray): such a bundle has no curve and no best plane.
struct ThroughFocusCurve {
    std::vector<ThroughFocusSample> samples;
    BestFocus best;
};

// n, the number of whole steps either side of the nominal plane, as a double:
// counted without building anything and without overflow, so a caller can
// refuse a sweep too fine to run (it may be huge, or infinite for a step in
// the denormals).
double SweepStepsEitherSide(const FocusSweep& sweep);
// The offsets of a sweep, -n step .. n step, each k * step (not a running sum).
// For a sweep whose planes fit in memory: refuse a finer one first.
std::vector<double> SweepOffsets(const FocusSweep& sweep);

// Sweeps bundle `table` at focus `index` about the plane nominalZ (in the frame
// of the stored rays); a bundle without a spot there gives an empty curve.
ThroughFocusCurve SweepFocus(const RayTable& table, int index, double nominalZ,
                             const FocusSweep& sweep);
