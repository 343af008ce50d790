// The spot rule: where a stored ray segment crosses a plane z = const.
#pragma once

#include "model/records.h"

struct SpotPoint {
    double x, y;
};

// Returns the crossing of the segment leaving `stage` (its position and
// direction) with the plane z = planeZ:
//   t = (planeZ - P.z) / d.z,  spot = (P.x + t d.x, P.y + t d.y).
inline SpotPoint SpotOnPlane(const Stage& stage, double planeZ) {
    const double t = (planeZ - stage.position.z) / stage.direction.z;
    return {stage.position.x + t * stage.direction.x, stage.position.y + t * stage.direction.y};
}

// The stage whose segment gives the spot in spot window `index`: the segment
// after mirror 2 for F1 (index 1), after mirror 4 for F2 (index 2).
inline int SpotStageOf(int index) { return index == 1 ? 2 : 4; }
