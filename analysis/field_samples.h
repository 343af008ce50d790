// The field angles of the wavefront analysis: the field bundles' own, and on
// request more between 0 and the largest, so that the curves against field
// angle (field curvature, Strehl, RMS wavefront) are drawn through more than
// five points.
#pragma once

#include <vector>

#include "analysis/spot_analysis.h"

constexpr int kMostFieldSamples = 1000;

struct FieldSample {
    double thetaDegrees;  // off-axis angle
    double azimuth;       // radians, as the bundles give it
    int bundle;           // the field bundle at this angle (0-4), or -1 for an added angle
};

// The field bundles in their order, then `extra` angles k θmax/(extra + 1)
// for k = 1..extra along the azimuth of the widest bundle (θmax its angle); an
// added angle that a bundle already has (to a part in 1e12) is that bundle.
// The display bundle is no field of its own (it is the on-axis field).
std::vector<FieldSample> FieldSamples(const std::vector<SpotBundle>& bundles, int extra);

// The samples in increasing field angle, bundles before added angles at a tie.
std::vector<FieldSample> ByFieldAngle(std::vector<FieldSample> samples);
