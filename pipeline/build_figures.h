// The figures of a build taken in model coordinates, before the scene
// centring moves them: the design parameters, the surfaces, the tones of the
// self-checks with the field ray that sounded each, and the trace counts;
// then the centre and zoom the centring gave and the Airy radii.
#pragma once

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

// The axial design parameters under the names of the model's globals.
struct ParameterFigures {
    double F1Z, PathToF1, F1ToF2, RelayPath, ExitAperture;
    double PrimaryFocusZ, PrimaryCentreZ, F1NominalZ, F2NominalZ;
};

struct StartupFigures {
    int pattern;
    ParameterFigures parameters;
    double profileMaxHeight;
    SurfaceFigures surfaces[kSurfaceCount];
    double initialZoomHalfWidth;
    SceneCentre centre;
    double airyF1, airyF2;
    std::vector<AttributedTone> tones;
    long long traceCalls[kTracePhaseCount];
};

// The parameters, profileMaxHeight and surfaces of the model as it stands.
void SnapshotModelCoordinates(StartupFigures& f);
