// Spot diagrams in GL immediate mode: the projection around the spots, one
// GL_POINTS primitive per spot, a cross per ray set at its first ray's
// crossing of the nominal plane, and the Airy circles about the axis.
#include "spot/spot_drawing.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cassert>

#include "model/ray_tables.h"
#include "model/records.h"
#include "palette/palette.h"
#include "palette/stroke_scale.h"
#include "spot/spot_view.h"

namespace {

// What one focus reads: the stage whose segment gives the spot, the observation
// and nominal planes, and the half-length of the marker cross.
struct FocusInputs {
    int g;
    double observationZ;
    double nominalZ;
    double crossHalfLength;
};

FocusInputs InputsOf(int f) {
    if (f == 1) return {SpotStageOf(1), observationPlaneZ[1], F1NominalZ, AiryRadiusF1};
    return {SpotStageOf(2), observationPlaneZ[2], F2NominalZ, AiryRadiusF2};
}

void Line2d(double x0, double y0, double x1, double y1) {
    glBegin(GL_LINES);
    glVertex2d(x0, y0);
    glVertex2d(x1, y1);
    glEnd();
}

void DrawMarkerCross(const RayRecord& firstRay, const FocusInputs& in) {
    SpotPoint n;
    if (!MarkerCrossCentre(firstRay, in.g, in.nominalZ, &n)) return;
    const double r = in.crossHalfLength;
    LineWidth(1.0f);
    Line2d(n.x, n.y - r, n.x, n.y + r);
    Line2d(n.x - r, n.y, n.x + r, n.y);
}

// One ray set: ring i in colour ringColor(i), the cross at its first ray, and a
// point for every traced ray.
template <typename RingColor>
void DrawRaySet(const RayTable* table, const FocusInputs& in, RingColor ringColor) {
    if (!table) return;
    for (int i = 0; i < table->count; ++i) {
        const RayRecord* rays = table->rings[i];
        if (!rays) continue;  // no array to read (released tables)
        SetColor(ringColor(i));
        for (int j = 0; j < table->used; ++j) {
            if (i == 0 && j == 0) DrawMarkerCross(rays[j], in);
            if (rays[j].status == 0) continue;
            const SpotPoint p = SpotOnPlane(rays[j].stages[in.g], in.observationZ);
            glBegin(GL_POINTS);
            glVertex2d(p.x, p.y);
            glEnd();
        }
    }
}

}  // namespace

void SetSpotProjection(double aspect, int index) {
    const SpotFrame frame = SpotFrameOf(aspect, index);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(frame.left, frame.right, frame.bottom, frame.top);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DrawSpots(int f) {
    assert((f == 1 || f == 2) && "spot focus is 1 (F1) or 2 (F2)");
    glClear(GL_COLOR_BUFFER_BIT);
    PointSize(1.0f);
    const FocusInputs in = InputsOf(f);
    // The display bundle and field bundle 0 (on axis) in white; the off-axis
    // bundles in the colour of the ring index.
    DrawRaySet(ActiveDisplayBundle(), in, [](int) { return kWhite; });
    for (int c = 0; c < kFieldBundleCount; ++c) {
        DrawRaySet(ActiveFieldBundle(c), in, [c](int i) { return c == 0 ? kWhite : i; });
    }
}

void DrawAiryCircle(double cx, double cy, double radius, int type) {
    SetColor(type == 1 ? kRed : type == 2 ? kGreen : kWhite);
    LineWidth(2.0f);
    SpotSegment segments[kAiryCircleSegments];
    AiryCircleSegments(cx, cy, radius, segments);
    for (const SpotSegment& s : segments) Line2d(s.from.x, s.from.y, s.to.x, s.to.y);
}
