// Mirrors DrawSpots and DrawAiryCircle: the display bundle and the on-axis field
// bundle in white, the off-axis bundles by ring, each set's cross on the
// nominal plane, then the circles (F1: its own in red, then F2's in green).
#include "app/spot_picture.h"

#include "model/ray_tables.h"
#include "model/records.h"
#include "model/spot_rule.h"
#include "palette/palette.h"

namespace {

// Maps plane coordinates to the canvas, whose y grows downwards: (left, top) goes to (0, 0) and
// (right, bottom) to (width, height). With left -2, right 2 and width 400, x = 1 lands at 300. The
// frame must have right != left and top != bottom, since both differences are divisors.
struct FrameMap {
    SpotFrame frame;
    double width, height;
    CanvasPoint operator()(double x, double y) const {
        return {(x - frame.left) / (frame.right - frame.left) * width,
                (frame.top - y) / (frame.top - frame.bottom) * height};
    }
};

Colour PaletteColour(int index) {
    const PaletteRgb c = PaletteColor(index);
    return {c.r, c.g, c.b};
}

// A missing table draws nothing and a missing ring is skipped, while the other rings keep their
// index and so their colour.
template <typename RingColour>
void DrawRaySet(Canvas& c, const FrameMap& map, const RayTable* table, int g, double planeZ,
                double nominalZ, double crossHalfLength, RingColour ringColour) {
    if (!table) return;
    for (int i = 0; i < table->count; ++i) {
        const RayRecord* rays = table->rings[i];
        if (!rays) continue;
        c.SetColour(PaletteColour(ringColour(i)));
        for (int j = 0; j < table->used; ++j) {
            SpotPoint n;
            // Only the first ray of the first ring can place the cross, so a set has at most one.
            // It is tested before the status check below, so a ray that gets no dot can still mark
            // the centre. The centre is taken at nominalZ, so moving the observation plane leaves
            // the cross where it was.
            if (i == 0 && j == 0 && MarkerCrossCentre(rays[j], g, nominalZ, &n)) {
                const double r = crossHalfLength;
                c.SetLineWidth(1.0);
                c.Line(map(n.x, n.y - r), map(n.x, n.y + r));
                c.Line(map(n.x - r, n.y), map(n.x + r, n.y));
            }
            if (rays[j].status == 0) continue;
            const SpotPoint p = SpotOnPlane(rays[j].stages[g], planeZ);
            c.Dot(map(p.x, p.y), 0.5);
        }
    }
}

// Chord ends are mapped one by one, so the radius is in plane units and scales with the frame.
void DrawCircle(Canvas& c, const FrameMap& map, double radius, int paletteIndex) {
    c.SetColour(PaletteColour(paletteIndex));
    c.SetLineWidth(2.0);
    SpotSegment segments[kAiryCircleSegments];
    AiryCircleSegments(0.0, 0.0, radius, segments);
    for (const SpotSegment& s : segments) c.Line(map(s.from.x, s.from.y), map(s.to.x, s.to.y));
}

}  // namespace

void DrawSpotWindowPicture(Canvas& c, int index, const SpotFrame& frame, double width,
                           double height) {
    const FrameMap map{frame, width, height};
    c.SetColour(PaletteColour(kBlack));
    c.FillRect(0.0, 0.0, width, height);
    const int g = SpotStageOf(index);
    const double planeZ = observationPlaneZ[index];
    const double nominalZ = index == 1 ? F1NominalZ : F2NominalZ;
    const double r = index == 1 ? AiryRadiusF1 : AiryRadiusF2;
    DrawRaySet(c, map, ActiveDisplayBundle(), g, planeZ, nominalZ, r, [](int) { return kWhite; });
    // Set 0 is all white; in the others the ring number itself is the palette index.
    for (int set = 0; set < kFieldBundleCount; ++set)
        DrawRaySet(c, map, ActiveFieldBundle(set), g, planeZ, nominalZ, r,
                   [set](int i) { return set == 0 ? kWhite : i; });
    if (index == 1) DrawCircle(c, map, AiryRadiusF1, kRed);
    DrawCircle(c, map, AiryRadiusF2, kGreen);
}
