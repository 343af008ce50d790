// The box of the spots on a window's observation plane and the frame fitted
// around it. Lost rays (status 0) have no spot and are skipped.
#include <cassert>

#include "model/constants.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "spot/spot_view.h"

namespace {

// Both tests are made for every point, so the first point sets both bounds.
void Widen(SpotBox& box, const SpotPoint& p) {
    if (p.x < box.xMin) box.xMin = p.x;
    if (p.x > box.xMax) box.xMax = p.x;
    if (p.y < box.yMin) box.yMin = p.y;
    if (p.y > box.yMax) box.yMax = p.y;
}

void WidenByTable(SpotBox& box, const RayTable* table, int g, double planeZ) {
    if (!table) return;
    for (int ring = 0; ring < table->count; ++ring) {
        const RayRecord* rays = table->rings[ring];
        if (!rays) continue;  // no array to read (released tables)
        for (int j = 0; j < table->used; ++j) {
            if (rays[j].status != 0) Widen(box, SpotOnPlane(rays[j].stages[g], planeZ));
        }
    }
}

}  // namespace

SpotBox SpotBoxOnPlane(const RayTable* display, const RayTable* const fields[kFieldBundleCount],
                       int g, double planeZ) {
    SpotBox box = {kEmptyBound, -kEmptyBound, kEmptyBound, -kEmptyBound};
    // Pattern 1 yields the single ray and its field ray, patterns 2 and 3 the display
    // bundle and the five field bundles; visiting the display bundle once per field
    // bundle does not change the box.
    for (int c = 0; c < kFieldBundleCount; ++c) {
        WidenByTable(box, display, g, planeZ);
        WidenByTable(box, fields[c], g, planeZ);
    }
    return box;
}

SpotFrame SpotFrameAround(const SpotBox& box, double airyRadius, double aspect) {
    const double cx = (box.xMin + box.xMax) * 0.5;
    const double cy = (box.yMin + box.yMax) * 0.5;
    double e = box.xMax - box.xMin;
    if (box.yMax - box.yMin > e) e = box.yMax - box.yMin;
    // NOTE: the floor is the Airy radius itself, not the diameter: a spot smaller
    // than the circle gets a frame of half-height 0.53 r, inside the circle. With
    // no traced ray both extents are negative and the floor alone sets the frame.
    if (airyRadius > e) e = airyRadius;
    const double h = e * 1.06 * 0.5;
    return {cx - aspect * h, cx + aspect * h, cy - h, cy + h};
}

void SpotBounds(int index, double* xMin, double* xMax, double* yMin, double* yMax) {
    assert((index == 1 || index == 2) && "spot window index is 1 (F1) or 2 (F2)");
    const RayTable* fields[kFieldBundleCount];
    for (int c = 0; c < kFieldBundleCount; ++c) fields[c] = ActiveFieldBundle(c);
    const SpotBox box =
        SpotBoxOnPlane(ActiveDisplayBundle(), fields, SpotStageOf(index), observationPlaneZ[index]);
    *xMin = box.xMin;
    *xMax = box.xMax;
    *yMin = box.yMin;
    *yMax = box.yMax;
}

SpotFrame SpotFrameOf(double aspect, int index) {
    SpotBox box;
    SpotBounds(index, &box.xMin, &box.xMax, &box.yMin, &box.yMax);
    return SpotFrameAround(box, index == 1 ? AiryRadiusF1 : AiryRadiusF2, aspect);
}
