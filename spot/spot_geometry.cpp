// The geometry of the spot diagram's marks: the centre of a set's marker
// cross on the nominal plane and the chords of the Airy circle.
#include <cmath>

#include "model/constants.h"
#include "spot/spot_view.h"

bool MarkerCrossCentre(const RayRecord& ray, int g, double nominalZ, SpotPoint* centre) {
    // The cross is drawn whatever the ray's status, but a lost ray's stages from
    // the mirror where it was lost onwards were never written (they hold NaN):
    // every field of the stage enters x or y, so a finite crossing means a
    // written stage.
    const SpotPoint p = SpotOnPlane(ray.stages[g], nominalZ);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    *centre = p;
    return true;
}

void AiryCircleSegments(double cx, double cy, double radius,
                        SpotSegment segments[kAiryCircleSegments]) {
    const double step = 10 * kDegToRad;
    // NOTE: the angle is a running sum, not i x step, so its rounding matches
    // the way the circle has always been drawn.
    double a = -step;
    for (int i = 0; i < kAiryCircleSegments; ++i) {
        a = a + step;
        segments[i].from = {cx + radius * std::cos(a), cy + radius * std::sin(a)};
        segments[i].to = {cx + radius * std::cos(a + step), cy + radius * std::sin(a + step)};
    }
}
