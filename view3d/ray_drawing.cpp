// DrawRays: the bundle rays as line segments between their stored hits (one
// GL_LINES primitive per segment), the normals of the field rays, the axis
// markers and axis line, and the extra pictures of patterns 0 and 1.
#include <GL/gl.h>

#include "model/ray_tables.h"
#include "model/records.h"
#include "palette/palette.h"
#include "palette/stroke_scale.h"
#include "view3d/scene_drawing.h"

namespace {

// Rings 0 and 1 of the concentric pattern (the axial ray and the innermost ring)
// are never drawn. The two diameters of pattern 3 are its only rings, so that
// pattern shows them all.
int FirstDrawnRing() { return BundlePattern == 3 ? 0 : 2; }

void Line(const Vec3& a, const Vec3& b) {
    glBegin(GL_LINES);
    glVertex3d(a.x, a.y, a.z);
    glVertex3d(b.x, b.y, b.z);
    glEnd();
}

// Segment k: from the position of stage k to that of stage k + 1.
void Segment(const RayRecord& ray, int k) {
    Line(ray.stages[k].position, ray.stages[k + 1].position);
}

void Segments(const RayRecord& ray, int first, int last) {
    for (int k = first; k <= last; ++k) Segment(ray, k);
}

// The line of length `length` from p along the unit vector v.
void LineAlong(const Vec3& p, const Vec3& v, double length) {
    const Vec3 end = {p.x + length * v.x, p.y + length * v.y, p.z + length * v.z};
    Line(p, end);
}

void NormalLine(const RayRecord& ray, int k, double length) {
    LineAlong(ray.stages[k].position, ray.stages[k].normal, length);
}

void DirectionLine(const RayRecord& ray, int k, double length) {
    LineAlong(ray.stages[k].position, ray.stages[k].direction, length);
}

// A table's ring array, or nullptr when there is none to draw from.
const RayRecord* Ring(const RayTable* table, int m) { return table ? table->rings[m] : nullptr; }

// Display bundle: only the last leg(s), from segment 4 to LastRaySegment, in blue.
void DrawDisplayBundle() {
    const RayTable* table = ActiveDisplayBundle();
    if (!table) return;
    for (int m = FirstDrawnRing(); m < table->count; ++m) {
        const RayRecord* ring = Ring(table, m);
        if (!ring) continue;
        SetColor(kBlue);
        for (int j = 0; j < table->used; ++j) {
            if (ring[j].status != 0) Segments(ring[j], 4, LastRaySegment);
        }
    }
}

void DrawFieldRay(const RayRecord& ray, int ringColor) {
    if (ShowNormals != 0) {
        LineWidth(1.0f);
        SetColor(ringColor);
    }
    if (ray.status == 0) return;
    Segments(ray, FirstRaySegment, LastRaySegment);
    if (ShowNormals != 0) {
        LineWidth(1.0f);
        SetColor(kRed);
        for (int k = 1; k <= 4; ++k) NormalLine(ray, k, 0.2 * Surfaces[k].semiAperture);
    }
}

// Field bundles: bundle 0 (on axis) in white, the others in the colour of the
// ring index; or, coloured by field, each bundle in a colour of its own.
int FieldRingColour(int c, int m) {
    if (ColourRaysByField != 0) return FieldRayColour(c);
    return c == 0 ? kWhite : m;
}

void DrawFieldBundles() {
    for (int c = 0; c < kFieldBundleCount; ++c) {
        const RayTable* table = ActiveFieldBundle(c);
        if (!table) continue;
        for (int m = FirstDrawnRing(); m < table->count; ++m) {
            const RayRecord* ring = Ring(table, m);
            if (!ring) continue;
            const int ringColor = FieldRingColour(c, m);
            SetColor(ringColor);
            for (int j = 0; j < table->used; ++j) DrawFieldRay(ring[j], ringColor);
        }
    }
}

// Primary focus (red) and centre of curvature (white), then F1 and F2 (cyan).
void DrawAxisMarkers() {
    PointSize(5.0f);
    glBegin(GL_POINTS);
    SetColor(kRed);
    glVertex3d(0.0, 0.0, PrimaryFocusZ);
    SetColor(kWhite);
    glVertex3d(0.0, 0.0, PrimaryCentreZ);
    glEnd();
    PointSize(2.0f);
    glBegin(GL_POINTS);
    SetColor(kCyan);
    glVertex3d(0.0, 0.0, F1Z);
    glVertex3d(0.0, 0.0, F2SceneZ());
    glEnd();
}

// The optical axis as fixed scene coordinates (not moved with the scene).
void DrawAxisLine() {
    if (FirstRaySegment == 0) return;
    SetColor(kMagenta);
    LineWidth(1.0f);
    Line({0.0, 0.0, -0.9}, {0.0, 0.0, 0.7});
}

// Pattern 1: directions and normals along the single field ray.
void DrawSingleRayDetails() {
    const RayRecord* ray = Ring(&FieldBundlePattern1, 0);
    if (!ray || FieldBundlePattern1.count < 1) return;
    LineWidth(1.0f);
    SetColor(kBlue);
    if (ray->status != 0) {
        DirectionLine(*ray, 0, 0.3);
        for (int k = 1; k <= 3; ++k) DirectionLine(*ray, k, 0.4 * Surfaces[k].semiAperture);
        DirectionLine(*ray, 4, 0.6 * Surfaces[4].semiAperture);
    }
    LineWidth(2.0f);
    SetColor(kGreen);
    if (ray->status != 0) {
        for (int k = 1; k <= 4; ++k) NormalLine(*ray, k, 0.4 * Surfaces[k].semiAperture);
    }
}

// Pattern 0: every stride-th ray of the meridional fan, segment by segment,
// whatever its status (the fan does not use it).
void DrawProfileFan() {
    constexpr int kSegmentColor[5] = {kGrey, kOrange, kMagenta, kCyan, kYellow};
    const RayRecord* fan = Ring(&ProfileFan, 0);
    if (!fan || ProfileFan.stride <= 0) return;
    LineWidth(1.0f);
    for (int k = 0; k <= 4; ++k) {
        SetColor(kSegmentColor[k]);
        for (int i = 0; i < ProfileFan.used; i += ProfileFan.stride) Segment(fan[i], k);
    }
}

}  // namespace

// White on axis, then cyan, yellow, orange and violet outwards: none of them is
// the blue of the display bundle or the red of the normals.
int FieldRayColour(int c) {
    constexpr int kFieldColour[kFieldBundleCount] = {kWhite, kCyan, kYellow, kOrange, kViolet};
    return c >= 0 && c < kFieldBundleCount ? kFieldColour[c] : kWhite;
}

void DrawRays() {
    LineWidth(1.0f);
    DrawDisplayBundle();
    LineWidth(1.0f);
    DrawFieldBundles();
    DrawAxisMarkers();
    DrawAxisLine();
    if (BundlePattern == 1) DrawSingleRayDetails();
    if (BundlePattern == 0) DrawProfileFan();
}
