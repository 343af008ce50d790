// The spot view state and the GL-free half of the spot diagrams: the Airy
// radii and the bounds of the spots on an observation plane.
#pragma once

#include "model/spot_rule.h"

// The spot view record: the state the spot diagrams are drawn from, in one
// struct, `SpotView`, returned to its start by one assignment
// (ResetSpotViewRecord). It lives here, below the spot windows of app/ that
// write it, because the drawing and the bounds in this folder read it.
//   observationPlaneZ  the plane of each spot window: [1] F1, [2] F2 ([0]
//                      unused), in scene coordinates. 0 until the window first
//                      opens, which sets it to the nominal plane (F1NominalZ,
//                      F2NominalZ); Up, Down and R in the window change it;
//                      the report tool sets it to each plane it reports on
//   airyRadiusF1/F2    the diffraction circles (no frame: lengths), written
//                      when a window opens (F1's only by the F1 window) and by
//                      the report tool; 0 until then
struct SpotViewRecord {
    double observationPlaneZ[3];
    double airyRadiusF1;
    double airyRadiusF2;
};

extern SpotViewRecord SpotView;

// Every plane and radius back to 0.
void ResetSpotViewRecord();

inline double (&observationPlaneZ)[3] = SpotView.observationPlaneZ;
inline double& AiryRadiusF1 = SpotView.airyRadiusF1;
inline double& AiryRadiusF2 = SpotView.airyRadiusF2;

// r = 1.22 lambda N with 1.22 lambda = 3.05e-6 model units and N the working
// f-number of the cone from the secondary's rim to F1.
double ComputeAiryRadiusF1();
// The same at F2, N = 1 / (2 tan(asin(ExitAperture))).
double ComputeAiryRadiusF2();

// Bounding box of the spots of every traced ray of the display bundle and the
// five field bundles on spot window `index`'s observation plane (1 F1, 2 F2).
// With no traced ray the box stays at +-kEmptyBound.
void SpotBounds(int index, double* xMin, double* xMax, double* yMin, double* yMax);

// The 2D frame of a spot window (gluOrtho2D arguments): centred on the spots'
// box, half-height 0.53 x the larger extent (at least the window's Airy radius),
// width the height times `aspect`.
struct SpotFrame {
    double left, right, bottom, top;
};
// A spot window opens square, its side this fraction of the smaller screen
// side: 400/1024. The frame a window opens with follows from it, so the
// writers of that frame read it here beside the frame.
constexpr double kSpotWindowSideFraction = 0.390625;
SpotFrame SpotFrameOf(double aspect, int index);

// The same two without the spot view's state, for readers that hold the ray
// tables, the plane and the Airy radius themselves: the box of the spots that
// `display` and `fields` (any may be null) make on the plane z = planeZ from
// their stage g, and the frame fitted around such a box.
struct SpotBox {
    double xMin, xMax, yMin, yMax;
};
SpotBox SpotBoxOnPlane(const RayTable* display, const RayTable* const fields[kFieldBundleCount],
                       int g, double planeZ);
SpotFrame SpotFrameAround(const SpotBox& box, double airyRadius, double aspect);

// The centre of the marker cross of a ray set: where its first ray's stage-g
// segment crosses the nominal plane z = nominalZ. Drawn whatever the ray's
// status, but only from a stage the trace wrote: returns false, and no cross is
// drawn, when the crossing is not a finite point (a ray lost before it left
// mirror g keeps the NaN the tables start with, and a segment parallel to the
// plane has no crossing).
bool MarkerCrossCentre(const RayRecord& ray, int g, double nominalZ, SpotPoint* centre);

// The Airy circle as 36 chords from the angles 0, 10, ..., 350 degrees, the angle a
// running sum of 10 degree steps.
constexpr int kAiryCircleSegments = 36;
struct SpotSegment {
    SpotPoint from, to;
};
void AiryCircleSegments(double cx, double cy, double radius,
                        SpotSegment segments[kAiryCircleSegments]);
