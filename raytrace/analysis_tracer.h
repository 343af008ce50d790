// The analysis rays: a ray of any direction carried through the four mirrors
// as surfaces of revolution (generated_surface.h), with the obstructions the
// surfaces imply: the secondary's back in the incoming beam, the primary's
// central hole, the primary itself around the hole in the beam to the
// tertiary, and the quaternary's back in the beam from F1. The start-up's
// hit search is left as it is; this tracer finds the hits it loses, and it
// adopts the rays it traced.
//
// Sizes: the primary reflects between its hole (innerRadius) and the stop
// (its semiAperture). Mirrors 2 to 4 reflect as far as their generated
// profiles reach (the fan runs on past the entrance aperture so that field
// rays, which meet them a little off the axial beam's footprint, still find
// them), and their backs shadow the light out to their semi-apertures, the
// footprints of the axial beam that size them.
#pragma once

#include <vector>

#include "model/records.h"
#include "raytrace/generated_surface.h"

// What stops a ray before the focus, in the order the light meets them.
enum class Blocker {
    None,             // the ray reaches the focus
    SecondaryShadow,  // the incoming ray meets the back of the secondary
    PrimaryHole,      // the incoming ray falls through the primary's central hole
    QuaternaryBack,   // the beam from F1 meets the back of the quaternary
    OutsideMirror,    // the ray passes beside a mirror (beyond the stop, or a profile's end)
    PrimaryBack,      // the beam to the tertiary meets the primary outside its hole
};
// "none", "secondary", "primary hole", "quaternary back", "outside mirror",
// "primary back".
const char* BlockerName(Blocker blocker);

struct AnalysisRay {
    Blocker blocker = Blocker::None;  // what stops the ray before the focus, None if it reaches it
    int lastStage = 0;                // 2 for F1, 4 for F2: the last mirror before the focus
    int stagesTraced = 0;             // points[0..stagesTraced] hold points (lastStage when whole)
    Vec3 points[kStageCount] = {};    // points[0] entrance point, points[1..lastStage] mirror hits
    Vec3 exitDirection = {};          // unit direction leaving the last mirror
    double pathToLastMirror = 0.0;    // s.d + the segments up to points[lastStage]
    bool fromFallback = false;  // (for bundle rays) the specified search lost it, this found it
};

// The optics of one model build, read-only once made, so any number of
// threads may trace with it at once. Points and directions in and out are in
// the frame the model's rays are in (the scene frame once it is centred).
class AnalysisOptics {
  public:
    static AnalysisOptics FromModel(const ModelRecord& model);

    // Traces the ray from `start` along the unit `direction` through the
    // mirrors to the last one before focus 1 (F1) or 2 (F2). An obstruction
    // is recorded and the ray carried on past it, so that its path stays
    // defined; a ray that misses a mirror ends there (stagesTraced).
    AnalysisRay Trace(const Vec3& start, const Vec3& direction, int focus) const;
    // A field or display ray of the model: its own points where the start-up
    // traced it (status 1), judged for obstructions; a lost ray is traced
    // here from its stage 0, marked fromFallback.
    AnalysisRay TraceBundleRay(const RayRecord& ray, int focus) const;

    double EntranceRadius() const;  // the aperture stop, model units
    // Central obscuration radius / entrance radius for the on-axis beam: the
    // largest blocked pupil radius near the centre, found by bisection.
    double ObscurationRatio(int focus) const;

    // The first obstruction along given points (points[0] the start,
    // points[1..lastStage] on the mirrors).
    Blocker BlockerAlong(const Vec3 points[], int lastStage) const;

    // The field ray that meets the primary at the point above pupil point
    // (x, y) (measured from the axis), arriving along `direction`: the field
    // bundles' construction, so the primary is the stop of every field.
    Vec3 PupilRayStart(double x, double y, const Vec3& direction) const;

    // The radius, from the axis, at which the ray from `start` along
    // `direction` meets the primary's sphere (NaN when it misses it).
    double PupilRadius(const Vec3& start, const Vec3& direction) const;

    const GeneratedSurface& Surface(int stage) const { return surfaces_[stage]; }

  private:
    Vec3 centre_ = {0.0, 0.0, 0.0};  // model coordinates = rays' frame + centre_
    GeneratedSurface surfaces_[kStageCount];
    double semiAperture_[kStageCount] = {};
    double primaryHole_ = 0.0;
    double entranceRadius_ = 0.0;
    Vec3 ToModel(const Vec3& p) const;
    Vec3 ToRays(const Vec3& p) const;
};

// s.d + |points[1] - points[0]| + ... + |points[last] - points[last-1]|: the
// optical path from the plane through the origin perpendicular to d.
double PathThrough(const Vec3 points[], int lastStage, const Vec3& direction);
