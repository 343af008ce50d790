// The field bundles: five off-axis copies of the display bundle, aimed so that
// each ray meets the primary (the aperture stop) where its template does.
#pragma once

#include "model/records.h"

// The unit field direction for an off-axis angle (degrees) and an azimuth
// (radians): (S cos phi, S sin phi, cos theta) with S = sqrt(1 - cos^2 theta).
Vec3 FieldDirectionVector(double thetaDegrees, double azimuth);

// The field of set c (0-4) of the active pattern: off-axis angle in degrees and
// azimuth in radians. Pattern 3's azimuth is a running sum of 0.4 pi steps.
struct FieldSpec {
    double thetaDegrees, azimuth;
};
FieldSpec FieldOfBundle(int c);

// Builds every field ray of the active pattern and carries it through the
// mirrors with TraceSkewRay. Each field ray is traced on its own, so they are
// shared out among `lanes` threads, each with its own work ray; the tones,
// the trace counts and the SingleRay end exactly as with one lane.
void TraceFieldBundles(int lanes = 1);
