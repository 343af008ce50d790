// The mirrors as surfaces of revolution, read off the profile fan: the
// generated mirrors exist only as the fan's hit points, so each mirror's sag
// table is the fan's rays inside the entrance aperture at that mirror, as
// (r, sag from the vertex, slope dz/dr). Lengths in R; z along the axis.
#pragma once

#include <vector>

// The mirrors of the telescope by surface index.
constexpr int kFirstMirror = 1;
constexpr int kLastMirror = 4;
constexpr int kMirrorCount = 4;

// One profile point of a mirror.
struct SagPoint {
    int fanRay;    // the profile-fan ray that traced it
    double r;      // distance from the axis, |y| of the fan ray's hit
    double sag;    // z of the hit minus z of the vertex (+z: the incoming light's way)
    double slope;  // dz/dr of the mirror there, from the law of reflection
};

struct SagTable {
    int surface;                   // 1 primary ... 4 quaternary
    double vertexZ;                // z of the axial fan ray's hit: the mirror's vertex
    double semiAperture;           // r of the aperture's edge ray
    std::vector<SagPoint> points;  // in fan order, r increasing from 0
};

// The sag table of mirror `surface` (1-4) from the fan rays 0 .. used - 1 of
// the profile fan as it stands, in the frame it is in.
SagTable SagTableOf(int surface);
