// The spot analysis of a built scene: for each focus (F1, F2) and each ray
// set (the display bundle and the five field bundles), the statistics on the
// nominal plane and, on request, a through-focus sweep. The planes are the
// nominal planes of the scene's frame (scene coordinates once it is centred).
#pragma once

#include <string>
#include <vector>

#include "model/records.h"
#include "pipeline/scene.h"
#include "spot/spot_statistics.h"
#include "spot/through_focus.h"

// A ray set with spots: bundle -1 the display bundle, 0-4 the field bundles.
struct SpotBundle {
    int bundle;
    int pattern;          // the scene's BundlePattern
    double thetaDegrees;  // field angle
    double azimuth;       // radians
    const RayTable* table;
};

// The display bundle and the five field bundles of the scene, in the spot
// diagrams' order; empty for pattern 0.
std::vector<SpotBundle> SpotBundles(const Scene& scene);

struct FocusAnalysis {
    int index;                 // 1 F1, 2 F2
    double nominalZ;           // nominal plane, in the frame of the stored rays
    double modelPlaneZ;        // the same plane in model coordinates (z from the primary's centre)
    double airyRadius;         // model units
    double fNumber;            // 1/(2 tan u), u the marginal ray's angle: the spot windows' N
    double workingFNumber;     // 1/(2 NA): the N of the diffraction pattern (f_numbers.h)
    double numericalAperture;  // NA = sin u
    // Effective focal length: the centroid's distance from the axis over the
    // tangent of the largest field angle (0 without an off-axis bundle).
    double focalLength;
    std::vector<SpotStatistics> statistics;  // per bundle, on the nominal plane
    FocusSweep sweep;                        // used when curves is not empty
    std::vector<ThroughFocusCurve> curves;   // per bundle; empty without a sweep
};

struct SpotAnalysis {
    int pattern;  // the scene's BundlePattern
    std::vector<SpotBundle> bundles;
    FocusAnalysis focus[2];  // [0] F1, [1] F2
};

struct SweepRequest {
    bool enabled = false;
    FocusSweep f1{0.0, 0.0}, f2{0.0, 0.0};  // a step of 0 takes the focus's default
};

// The sweep a request gives: what it sets, the default for the rest (a range
// given alone keeps the default number of steps).
FocusSweep EffectiveSweep(const FocusSweep& asked, const FocusSweep& fallback);

// The nominal planes are reported in model coordinates as well, through the
// scene's axial shift.
SpotAnalysis AnalyseSpots(const Scene& scene, const SweepRequest& sweep);

// "F1" or "F2".
const char* FocusName(int index);
// A bundle's name: "display bundle" or the field angle ("0.5′ field").
std::string BundleName(const SpotBundle& b);
