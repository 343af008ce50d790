// The telescope rebuilt from the fits: four mirrors, each a conic plus even
// polynomial about its vertex, and an exact tracer of a ray through them, so
// that the fitted system can be set against the generated one.
#pragma once

#include "model/record_types.h"
#include "prescription/mirror_fit.h"

struct FittedMirror {
    double vertexZ;
    MirrorFit fit;
};

struct FittedSystem {
    FittedMirror mirrors[kMirrorCount + 1];  // by surface index; [0] unused
};

// A ray through the fitted mirrors: stage 0 its start, stages 1-4 its hits
// and the directions leaving them (positions and directions only).
struct FittedRay {
    bool ok;  // false when it missed a mirror (no hit found) or met it past the conic's reach
    Vec3 position[kMirrorCount + 1];
    Vec3 direction[kMirrorCount + 1];
};

// Carries the ray that starts at `start` along the unit `direction` through
// mirrors 1 to 4 in turn: each hit by Newton's method on the surface's
// equation from the crossing of its vertex plane, then the law of reflection.
FittedRay TraceFittedRay(const FittedSystem& system, const Vec3& start, const Vec3& direction);
