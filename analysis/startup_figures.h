// The start-up computation of the main window's creation, run without a
// window, and the figures taken from it in model coordinates (before the
// scene centring moves them): design parameters, surfaces, the tones of the
// self-checks with the field ray that sounded each, and the trace counts.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"
#include "model/trace_log.h"
#include "platform/tone.h"
#include "view3d/fit_scene.h"

// A tone and the field ray being traced when it sounded.
struct AttributedTone {
    ToneEvent tone;
    int bundle, ring, ray, surface;
};

struct SurfaceFigures {
    double vertexZ, semiAperture, rimZ, innerRadius, innerZ;
    int sideFlag, triangleCount;
};

constexpr int kParameterCount = 9;
extern const char* const kParameterNames[kParameterCount];

struct StartupFigures {
    int pattern;
    double parameters[kParameterCount];  // in the order of kParameterNames
    double profileMaxHeight;
    SurfaceFigures surfaces[kSurfaceCount];
    double initialZoomHalfWidth;
    SceneCentre centre;
    double airyF1, airyF2;
    std::vector<AttributedTone> tones;
    long long traceCalls[kTracePhaseCount];
};

struct TelescopeDesign;

// Builds the model for `pattern` on `threads` lanes (every count gives the
// bits of one) and centres the scene, as the main window does, recording the
// figures on the way: the built-in design, or `design` when given. False with
// the checks' messages when the design fails its checks. The model stays
// built (scene coordinates) for the caller to analyse; ReleaseRayTables frees it.
bool RunStartup(int pattern, int threads, const TelescopeDesign* design, StartupFigures& f,
                std::vector<std::string>& messages);
