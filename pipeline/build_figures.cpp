/*
 * Copies the model's globals into a build's figures; BuildTelescopeModel calls it after tracing
 * and before FitScene.
 */
#include "pipeline/build_figures.h"

void SnapshotModelCoordinates(StartupFigures& f) {
    // Values fill ParameterFigures by position, so their order must match its members.
    f.parameters = {F1Z,           PathToF1,       F1ToF2,     RelayPath, ExitAperture,
                    PrimaryFocusZ, PrimaryCentreZ, F1NominalZ, F2NominalZ};
    f.profileMaxHeight = ProfileMaxHeight;
    for (int k = 0; k < kSurfaceCount; ++k) {
        const SurfaceRecord& s = Surfaces[k];
        f.surfaces[k] = {s.vertex.z, s.semiAperture, s.rimZ,         s.innerRadius,
                         s.innerZ,   s.sideFlag,     s.triangleCount};
    }
}
